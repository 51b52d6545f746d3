/*
 * Compares two Shift-JIS texts by folding both with LowerSjis.
 */
#include "host/sjis_text.h"

namespace mevok {

bool SameTextNoCase(std::string_view a, std::string_view b) {
  // Texts of different length are unequal without folding either.
  return a.size() == b.size() && LowerSjis(a) == LowerSjis(b);
}

}  // namespace mevok
