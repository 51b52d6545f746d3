// Byte-level helpers for Shift-JIS text: stepping over double-byte characters
// and ASCII case folding that leaves their trail bytes alone. A trail byte can
// look like 'A'..'Z', '\\' or '[', so every scan of system text goes through here.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/sjis.h"  // IsSjisLead

namespace mevok {

// Length in bytes of the character at s[i]: 2 for a lead byte with a byte after it.
inline size_t SjisCharLen(std::string_view s, size_t i) {
  return (IsSjisLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

// ASCII letters lowered; bytes of double-byte characters untouched.
std::string LowerSjis(std::string_view s);

// Equal ignoring ASCII letter case, character by character.
bool SameTextNoCase(std::string_view a, std::string_view b);

}  // namespace mevok
