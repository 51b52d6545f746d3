-- Recursive calls whose frames have locals: fib(30), each call keeping both
-- results in locals before adding them.
local function fib(n)
  local a, b
  if n < 2 then return n end
  a = fib(n - 1)
  b = fib(n - 2)
  return a + b
end

print(fib(30))
