-- 20,000 appends of a short text; every append makes a new string.
local function run(n)
  local s = ""
  for _ = 1, n do s = s .. "ab" end
  return #s
end

print(run(20000))
