-- 2 million texts built from a literal and a number, as keys and labels are.
local function run(n)
  local total = 0
  for i = 0, n - 1 do
    local s = "k" .. i
    total = total + #s
  end
  return total
end

print(run(2000000))
