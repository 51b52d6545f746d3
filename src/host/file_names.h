// Script text is Shift-JIS, or UTF-8 in a UTF-8 project; names on a Linux
// file system are UTF-8. A file name a game gives is converted here, at the
// edge, and nowhere else: a UTF-8 project's names pass through unchanged.
#pragma once
#include <string>
#include <string_view>

namespace mevok {

// The UTF-8 form of a script's file name; false (and `out` untouched) when
// the name holds bytes that are no character of the project's encoding, and
// so has no UTF-8 form. ASCII names come back as they are.
bool DiskName(std::string_view scriptName, std::string* out);

}  // namespace mevok
