# A dict with string keys: for 5,000 and for 100,000 keys, put every key,
# look each up twice, remove every other one and look all up again.
def run(n):
    t = {}
    for i in range(n):
        t["k" + str(i)] = i % 1000
    s = 0
    for i in range(n):
        s = s + t["k" + str(i)] + t["k" + str(n - 1 - i)]
    for i in range(0, n, 2):
        del t["k" + str(i)]
    for i in range(n):
        if t.get("k" + str(i)) is not None:
            s = s + 1
    return s + len(t)

print(run(5000) + run(100000))
