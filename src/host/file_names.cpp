#include "host/file_names.h"

#include <algorithm>

#include "runtime/text_encoding.h"

namespace mevok {

bool DiskName(std::string_view scriptName, std::string* out) {
  if (std::all_of(scriptName.begin(), scriptName.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    *out = std::string(scriptName);
    return true;
  }
  // A UTF-8 project's names are UTF-8 already: taken as they are, when they are.
  if (Utf8Texts()) {
    uint32_t cp;
    for (std::size_t i = 0; i < scriptName.size();) {
      std::size_t n = Utf8SequenceAt(scriptName, i, &cp);
      if (n == 0) return false;
      i += n;
    }
    *out = std::string(scriptName);
    return true;
  }
  return Cp932ToUtf8(scriptName, out);
}

}  // namespace mevok
