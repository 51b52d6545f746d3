# Recursive calls whose frames have locals: fib(30), each call keeping both
# results in locals before adding them.
def fib(n):
    if n < 2:
        return n
    a = fib(n - 1)
    b = fib(n - 2)
    return a + b

print(fib(30))
