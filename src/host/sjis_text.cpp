/*
 * Compares two texts ignoring ASCII letter case, by folding both through LowerText.
 */
#include "host/sjis_text.h"

#include "runtime/text_encoding.h"

namespace mevok {

bool SameTextNoCase(std::string_view a, std::string_view b) {
  // Texts of different length fail on the size test, so neither is folded for them.
  return a.size() == b.size() && LowerText(a) == LowerText(b);
}

}  // namespace mevok
