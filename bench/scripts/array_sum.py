# Builds a 100,000-element list, then sums it by index.
def run(n):
    a = []
    for i in range(n):
        a.append(i % 1000)
    total = 0
    for i in range(len(a)):
        total = total + a[i]
    return total

print(run(100000))
