// Start-up names the first service a running player needs that was left empty.
#include <gtest/gtest.h>

#include <string>

#include "runtime/host_services.h"

namespace mevok {
namespace {

TEST(HostServices, TheFirstUnsetMemberIsNamedUntilNoneIs) {
  THostServices s;
  ASSERT_STREQ(FirstUnsetPlayerService(s), "messageLookup");
  s.messageLookup = [](std::string_view key) { return std::string(key); };
  ASSERT_STREQ(FirstUnsetPlayerService(s), "showMarkupMessage");
  // The debugger's hooks and getTime's clock are not among them.
  s.debuggerWait = [] {};
  s.milliseconds = [] { return 0; };
  EXPECT_STREQ(FirstUnsetPlayerService(s), "showMarkupMessage");
}

}  // namespace
}  // namespace mevok
