-- A table with integer keys: for 5,000 and for 100,000 keys, put every key,
-- look each up twice, remove every other one and look all up again.
local function run(n)
  local t, size = {}, 0
  for i = 0, n - 1 do t[i * 7] = i % 1000; size = size + 1 end
  local sum = 0
  for i = 0, n - 1 do sum = sum + t[i * 7] + t[(n - 1 - i) * 7] end
  for i = 0, n - 1, 2 do t[i * 7] = nil; size = size - 1 end
  for i = 0, n - 1 do if t[i * 7] ~= nil then sum = sum + 1 end end
  return sum + size
end

print(math.tointeger(run(5000) + run(100000)))
