#include "msg.h"

namespace mevok {

namespace {
TMessageLookup& Lookup() {
  static TMessageLookup lookup;
  return lookup;
}
}  // namespace

std::string Msg(std::string_view key) {
  auto& lookup = Lookup();
  return lookup ? lookup(key) : std::string(key);
}

void SetMessageLookup(TMessageLookup lookup) { Lookup() = std::move(lookup); }

}  // namespace mevok
