-- 10 million loop steps, each reading and writing two fields of the receiver.
local Counter = {}
Counter.__index = Counter

function Counter:run(n)
  self.count = 0
  self.total = 0
  for _ = 1, n do
    self.count = self.count + 1
    self.total = self.total + self.count % 7
  end
  return self.total
end

print(setmetatable({}, Counter):run(10000000))
