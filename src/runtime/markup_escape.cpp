/*
 * Builds the escaped copy in a single pass, so the percent signs it writes are never escaped
 * again.
 */
#include "markup_escape.h"

namespace mevok {

std::string EscapeAttr(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '%': out += "%25"; break;
      case '"': out += "%22"; break;
      case '<': out += "%3c"; break;
      case '>': out += "%3e"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace mevok
