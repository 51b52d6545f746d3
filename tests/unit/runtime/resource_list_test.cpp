// A resource list destroys its children first to last, each out of the list
// before its destructor runs, while the later ones can still be found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/resource.h"

namespace mevok::test {
namespace {

struct TProbe : TResource {
  TProbe(std::string name, std::string next, std::vector<std::string>* log)
      : TResource(std::move(name), ""), next(std::move(next)), log(log) {}
  ~TProbe() override {
    std::string seen = name;
    if (parent->FindChild(name)) seen += " still listed";
    if (!next.empty() && !parent->FindChild(next)) seen += " lost " + next;
    log->push_back(seen);
  }
  std::string next;
  std::vector<std::string>* log;
};

TEST(ResourceList, ChildrenGoFirstToLastEachOutOfTheListFirst) {
  std::vector<std::string> log;
  {
    TResourceList list("list", "");
    list.Add(new TProbe("a", "c", &log));
    list.Add(new TProbe("b", "c", &log));
    list.Add(new TProbe("c", "", &log));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace mevok::test
