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
  EXPECT_STREQ(FirstUnsetPlayerService(s), "showMarkupMessage");
}

}  // namespace
}  // namespace mevok
