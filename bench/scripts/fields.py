# 10 million loop steps, each reading and writing two fields of the receiver.
class Counter:
    def run(self, n):
        self.count = 0
        self.total = 0
        for _ in range(n):
            self.count = self.count + 1
            self.total = self.total + self.count % 7
        return self.total

print(Counter().run(10000000))
