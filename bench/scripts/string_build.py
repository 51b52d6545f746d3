# 2 million texts built from a literal and a number, as keys and labels are.
def run(n):
    total = 0
    for i in range(n):
        s = "k" + str(i)
        total = total + len(s)
    return total

print(run(2000000))
