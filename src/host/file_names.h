// Script text is Shift-JIS; names on a Linux file system are UTF-8. A file
// name a game gives is converted here, at the edge, and nowhere else: a game
// whose texts are UTF-8 already would pass its names through unchanged.
#pragma once
#include <string>
#include <string_view>

namespace mevok {

// The UTF-8 form of a Shift-JIS file name; false (and `out` untouched) when
// the name holds bytes that are no Shift-JIS character, and so has no UTF-8
// form. ASCII names come back as they are.
bool DiskName(std::string_view scriptName, std::string* out);

}  // namespace mevok
