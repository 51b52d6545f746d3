/*
 * Translates text keys through the lookup held in gHost, read afresh on every call.
 */
#include "msg.h"

#include "host_services.h"

namespace mevok {

std::string Msg(std::string_view key) {
  auto& lookup = gHost.messageLookup;
  return lookup ? lookup(key) : std::string(key);
}

void SetMessageLookup(TMessageLookup lookup) { gHost.messageLookup = std::move(lookup); }

}  // namespace mevok
