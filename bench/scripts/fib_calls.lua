-- Nearly the calls of fib(27) (635,541 of 635,621) as 123 runs of fib(17), as in fib_calls.mevok.
local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end

local total = 0
for _ = 1, 123 do total = total + fib(17) end
print(total)
