// The escape of markup attribute values, shared by every writer of resource
// lines: "%" -> "%25", '"' -> "%22", "<" -> "%3c", ">" -> "%3e", in that order.
#pragma once
#include <string>
#include <string_view>

namespace mevok {

std::string EscapeAttr(std::string_view value);

}  // namespace mevok
