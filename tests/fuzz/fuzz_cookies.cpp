// The cookie file's text, then the lookups and changes the player makes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/cookies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mevok::TCookieStore store;
  store.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const char* name : {"lastpage", "RecentPage0", "statusbar", "", "="}) (void)store.Get(name);
  store.Set("lastpage", "Usr/a.mevokpage");
  (void)store.Get("LASTPAGE");
  return 0;
}
