// Byte-level helpers for Shift-JIS text: stepping over double-byte characters
// and ASCII case folding that leaves their trail bytes alone. A trail byte can
// look like 'A'..'Z', '\\' or '[', so every scan of system text goes through here.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/sjis.h"  // IsSjisLead, SjisCharLen, LowerSjis

namespace mevok {

// Equal ignoring ASCII letter case, character by character.
bool SameTextNoCase(std::string_view a, std::string_view b);

}  // namespace mevok
