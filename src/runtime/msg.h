// Message lookup: every fixed user-visible text passes through Msg, so that a
// message table (loaded by the host) can translate it. Without a table a key is
// its own text. Keys are Shift-JIS bytes (or ASCII); results are in the
// project's encoding (runtime/text_encoding.h).
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace mevok {

using TMessageLookup = std::function<std::string(std::string_view key)>;

std::string Msg(std::string_view key);

// Installs the table's lookup as gRuntime.host.messageLookup; an empty function
// restores the identity.
void SetMessageLookup(TMessageLookup lookup);

}  // namespace mevok
