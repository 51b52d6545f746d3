/*
 * Works out how a source file is encoded, turns its bytes into the project's text, and turns that
 * text back into bytes for saving. DecodeText asks DetectTextEncoding first and records the answer
 * in its result; handing that encoding to EncodeText later is what lets a file keep its form on
 * disk. Utf8Texts() decides in both directions whether anything is converted: in a UTF-8 project
 * the bytes pass through and just the byte-order mark is taken off or put back. Conversion to
 * Shift-JIS stops at the first character that cannot be carried over and reports its place.
 */
#include "host/source_encoding.h"

#include <cstdio>

#include "runtime/sjis.h"
#include "runtime/text_encoding.h"

namespace mevok {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

}  // namespace

// A byte-order mark settles the answer without a look at the rest, which is why DecodeText must
// still expect invalid bytes after it. Without a mark the scan has to reach the end, since one
// invalid sequence anywhere makes the whole file Shift-JIS.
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
  // Pure ASCII, and an empty file, count as Shift-JIS. Their bytes are the same either way, but
  // Japanese text added later is then saved as Shift-JIS in a Shift-JIS project.
  return multiByte ? TTextEncoding::Utf8 : TTextEncoding::ShiftJis;
}

// When `unconvertible` is set, `sjis` holds just the part before the offending character, so a
// caller must look at the flag before using the text.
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
  result.sjis.reserve(raw.size());
  int line = 1, column = 1;
  for (std::size_t i = 0; i < raw.size();) {
    uint32_t cp = 0;
    std::size_t n = Utf8SequenceAt(raw, i, &cp);
    if (n == 0) {
      // Only after a byte-order mark can the rest be invalid.
      result.unconvertible = result.invalidByte = true;
      // No code point could be decoded here, so the raw byte is reported instead; `invalidByte`
      // tells the two cases apart.
      result.codePoint = static_cast<unsigned char>(raw[i]);
      result.line = line;
      result.column = column;
      return result;
    }
    if (n == 1) {
      result.sjis += static_cast<char>(cp);
    } else if (const std::size_t before = result.sjis.size();
               !AppendCp932(cp, &result.sjis) || result.sjis.size() == before) {
      // A character without a code, or one written as no bytes (a tag character).
      result.unconvertible = true;
      result.codePoint = cp;
      result.line = line;
      result.column = column;
      return result;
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
  // "U+", at most eight hex digits and the closing zero take 11 bytes, so 16 are enough. Short
  // values are padded to four digits (0xE9 gives "U+00E9"), longer ones keep all theirs (0x1F600
  // gives "U+1F600").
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
  // Reached only with a value outside the enum; the switch returns for all three encodings.
  return std::string(sjis);
}

}  // namespace mevok
