# 20,000 appends of a short text.
def run(n):
    s = ""
    for _ in range(n):
        s = s + "ab"
    return len(s)

print(run(20000))
