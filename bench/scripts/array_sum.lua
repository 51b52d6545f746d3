-- Builds a 100,000-element array, then sums it by index.
local function run(n)
  local a = {}
  for i = 0, n - 1 do a[#a + 1] = i % 1000 end
  local sum = 0
  for i = 1, #a do sum = sum + a[i] end
  return sum
end

print(run(100000))
