#include "host/file_names.h"

#include <iconv.h>

#include <algorithm>

namespace mevok {

bool DiskName(std::string_view scriptName, std::string* out) {
  if (std::all_of(scriptName.begin(), scriptName.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    *out = std::string(scriptName);
    return true;
  }
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string utf8(scriptName.size() * 3 + 4, '\0');
  char* src = const_cast<char*>(scriptName.data());
  size_t srcLeft = scriptName.size();
  char* dst = utf8.data();
  size_t dstLeft = utf8.size();
  // Every character takes at most three bytes, so the whole name fits: a
  // failure is a byte that is no character (or a lead byte at the end).
  bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && srcLeft == 0;
  iconv_close(cd);
  if (!ok) return false;
  utf8.resize(utf8.size() - dstLeft);
  *out = std::move(utf8);
  return true;
}

}  // namespace mevok
