# A dict with integer keys: for 5,000 and for 100,000 keys, put every key,
# look each up twice, remove every other one and look all up again.
def run(n):
    t = {}
    for i in range(n):
        t[i * 7] = i % 1000
    s = 0
    for i in range(n):
        s = s + t[i * 7] + t[(n - 1 - i) * 7]
    for i in range(0, n, 2):
        del t[i * 7]
    for i in range(n):
        if t.get(i * 7) is not None:
            s = s + 1
    return s + len(t)

print(run(5000) + run(100000))
