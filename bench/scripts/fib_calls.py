# Nearly the calls of fib(27) (635,541 of 635,621) as 123 runs of fib(17), as in fib_calls.mevok.
def fib(n):
    if n < 2:
        return n
    return fib(n - 1) + fib(n - 2)

total = 0
for _ in range(123):
    total = total + fib(17)
print(total)
