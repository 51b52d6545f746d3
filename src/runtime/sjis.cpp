#include "sjis.h"

#include <iconv.h>

#include <cerrno>

namespace mevok {

namespace {

// Converts with iconv, replacing each unconvertible input unit by `bad` and
// skipping `skip` bytes of input for it.
std::string Convert(const char* to, const char* from, std::string_view in, std::string_view bad) {
  iconv_t cd = iconv_open(to, from);
  if (cd == (iconv_t)-1) return std::string(in);
  std::string out;
  out.resize(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  while (srcLeft > 0) {
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != (size_t)-1) break;
    if (errno == E2BIG) {
      size_t used = dst - out.data();
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dstLeft = out.size() - used;
      continue;
    }
    // EILSEQ or EINVAL: drop one input byte and emit the replacement.
    ++src;
    --srcLeft;
    if (dstLeft < bad.size()) {
      size_t used = dst - out.data();
      out.resize(out.size() * 2 + bad.size());
      dst = out.data() + used;
      dstLeft = out.size() - used;
    }
    for (char c : bad) *dst++ = c;
    dstLeft -= bad.size();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(dst - out.data());
  iconv_close(cd);
  return out;
}

}  // namespace

std::string Sjis(std::string_view utf8) { return Convert(kCp932Charset, "UTF-8", utf8, "?"); }

std::string ToUtf8(std::string_view sjis) { return Convert("UTF-8", kCp932Charset, sjis, "\xEF\xBF\xBD"); }

std::string LowerSjis(std::string_view s, bool keepTrailBytes) {
  std::string out(s);
  char* p = out.data();
  size_t size = out.size();
  for (size_t i = 0; i < size; ++i) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    if (c < 0x80) {
      if (c >= 'A' && c <= 'Z') p[i] = static_cast<char>(c - 'A' + 'a');
    } else if (keepTrailBytes && IsSjisLead(c) && i + 1 < size) {
      ++i;  // the trail byte stays as it is
    }
  }
  return out;
}

}  // namespace mevok
