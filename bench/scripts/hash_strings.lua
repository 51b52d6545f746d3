-- A table with string keys: for 5,000 and for 100,000 keys, put every key,
-- look each up twice, remove every other one and look all up again.
local function run(n)
  local t, size = {}, 0
  for i = 0, n - 1 do t["k" .. i] = i % 1000; size = size + 1 end
  local sum = 0
  for i = 0, n - 1 do sum = sum + t["k" .. i] + t["k" .. (n - 1 - i)] end
  for i = 0, n - 1, 2 do t["k" .. i] = nil; size = size - 1 end
  for i = 0, n - 1 do if t["k" .. i] ~= nil then sum = sum + 1 end end
  return sum + size
end

print(math.tointeger(run(5000) + run(100000)))
