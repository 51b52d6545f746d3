#include "host/source_encoding.h"

#include <iconv.h>

#include <cstdio>

#include "runtime/sjis.h"

namespace mevok {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The length of the valid UTF-8 sequence at s[i] (1 for ASCII), 0 when the
// bytes there are not one: overlong forms, surrogates and code points above
// U+10FFFF are refused, as a strict decoder does. *cp receives the code point.
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i, uint32_t* cp) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  if (c < 0x80) {
    *cp = c;
    return 1;
  }
  std::size_t n;
  uint32_t min;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, min = 0x80, *cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, min = 0x800, *cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, min = 0x10000, *cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    *cp = (*cp << 6) | (b(k) & 0x3F);
  }
  if (*cp < min || *cp > 0x10FFFF || (*cp >= 0xD800 && *cp <= 0xDFFF)) return 0;
  return n;
}

// One character (its UTF-8 bytes) in CP932, or empty when CP932 has none.
class TCp932Encoder {
 public:
  TCp932Encoder() : cd_(iconv_open(kCp932Charset, "UTF-8")) {}
  ~TCp932Encoder() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  TCp932Encoder(const TCp932Encoder&) = delete;
  TCp932Encoder& operator=(const TCp932Encoder&) = delete;

  std::string Encode(std::string_view utf8) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return {};
    char out[8];
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* dst = out;
    std::size_t outLeft = sizeof out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &in, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) return {};
    return std::string(out, dst);
  }

 private:
  iconv_t cd_;
};

}  // namespace

TTextEncoding DetectTextEncoding(std::string_view raw) {
  if (raw.substr(0, kBom.size()) == kBom) return TTextEncoding::Utf8WithBom;
  bool multiByte = false;
  for (std::size_t i = 0; i < raw.size();) {
    uint32_t cp;
    std::size_t n = Utf8SequenceAt(raw, i, &cp);
    if (n == 0) return TTextEncoding::ShiftJis;
    multiByte |= n > 1;
    i += n;
  }
  return multiByte ? TTextEncoding::Utf8 : TTextEncoding::ShiftJis;
}

TDecodedText DecodeText(std::string_view raw) {
  TDecodedText result;
  result.encoding = DetectTextEncoding(raw);
  if (result.encoding == TTextEncoding::ShiftJis) {
    result.sjis = std::string(raw);
    return result;
  }
  if (result.encoding == TTextEncoding::Utf8WithBom) raw.remove_prefix(kBom.size());
  TCp932Encoder encoder;
  result.sjis.reserve(raw.size());
  int line = 1, column = 1;
  for (std::size_t i = 0; i < raw.size();) {
    uint32_t cp = 0;
    std::size_t n = Utf8SequenceAt(raw, i, &cp);
    if (n == 0) {
      // Only after a byte-order mark can the rest be invalid.
      result.unconvertible = result.invalidByte = true;
      result.codePoint = static_cast<unsigned char>(raw[i]);
      result.line = line;
      result.column = column;
      return result;
    }
    if (n == 1) {
      result.sjis += static_cast<char>(cp);
    } else {
      std::string sjis = encoder.Encode(raw.substr(i, n));
      if (sjis.empty()) {
        result.unconvertible = true;
        result.codePoint = cp;
        result.line = line;
        result.column = column;
        return result;
      }
      result.sjis += sjis;
    }
    if (cp == '\n') {
      ++line;
      column = 1;
    } else if (cp != '\r') {
      ++column;
    }
    i += n;
  }
  return result;
}

std::string CodePointName(uint32_t codePoint) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
  return name;
}

std::string EncodeText(std::string_view sjis, TTextEncoding encoding) {
  switch (encoding) {
    case TTextEncoding::ShiftJis:
      return std::string(sjis);
    case TTextEncoding::Utf8:
      return ToUtf8(sjis);
    case TTextEncoding::Utf8WithBom:
      return std::string(kBom) + ToUtf8(sjis);
  }
  return std::string(sjis);
}

}  // namespace mevok
