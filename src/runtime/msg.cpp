#include "msg.h"

#include "runtime_state.h"
#include "text_encoding.h"

namespace mevok {

std::string Msg(std::string_view key) {
  auto& lookup = gRuntime.host.messageLookup;
  std::string text = lookup ? lookup(key) : std::string(key);
  // The table and the keys stay Shift-JIS; a UTF-8 project gets the text in UTF-8.
  if (Utf8Texts())
    for (char c : text)
      if (static_cast<unsigned char>(c) >= 0x80) return ToUtf8(text);
  return text;
}

void SetMessageLookup(TMessageLookup lookup) { gRuntime.host.messageLookup = std::move(lookup); }

}  // namespace mevok
