#include "host/source_encoding.h"

#include <iconv.h>

#include <cstdio>

#include "runtime/sjis.h"
#include "runtime/text_encoding.h"

namespace mevok {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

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
    if (static_cast<unsigned char>(raw[i]) < 0x80) {  // most of a source
      ++i;
      continue;
    }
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
  // A UTF-8 project keeps every file's bytes (a byte-order mark dropped).
  if (result.encoding == TTextEncoding::ShiftJis) {
    result.sjis = std::string(raw);
    return result;
  }
  if (result.encoding == TTextEncoding::Utf8WithBom) raw.remove_prefix(kBom.size());
  if (Utf8Texts()) {
    result.sjis = std::string(raw);
    return result;
  }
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
  if (Utf8Texts())
    return (encoding == TTextEncoding::Utf8WithBom ? std::string(kBom) : std::string()) + std::string(sjis);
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
