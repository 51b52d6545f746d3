/*
 * Decodes, measures and builds UTF-8 one character at a time, and converts between it and the
 * project's script text. Utf8SequenceAt does the strict decoding, and the functions that walk a
 * text advance by the length it finds. Where it reports a broken sequence they step over a single
 * byte, so bad input cannot stall a loop; HasCp932Form gives up there instead.
 */
#include "runtime/text_encoding.h"

namespace mevok {

// The byte at s[i] is read before any bounds check, so i must be below s.size(). After a return of
// 0, *cp may be unset or half built.
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i, uint32_t* cp) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  if (c < 0x80) {
    *cp = c;
    return 1;
  }
  std::size_t n;
  uint32_t min;
  // C0 and C1 could only begin overlong forms, so leads start at C2. For E3 81 82, *cp goes 0x3,
  // 0xC1, 0x3042.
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
  // The minimum catches overlong forms the lead byte lets through: E0 80 80 decodes to 0, below
  // 0x800.
  if (*cp < min || *cp > 0x10FFFF || (*cp >= 0xD800 && *cp <= 0xDFFF)) return 0;
  return n;
}

std::size_t Utf8Length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) i += Utf8CharLen(s, i);
  return n;
}

// A count of zero or less gives offset 0.
std::size_t Utf8ByteOffset(std::string_view s, int64_t chars) {
  std::size_t i = 0;
  for (int64_t c = 0; c < chars && i < s.size(); ++c) i += Utf8CharLen(s, i);
  return i;
}

uint32_t Utf8CodePointAt(std::string_view s, std::size_t i) {
  uint32_t cp;
  return Utf8SequenceAt(s, i, &cp) ? cp : 0xFFFD;
}

std::string Utf8Of(uint32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string ValidUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    uint32_t cp;
    std::size_t n = Utf8SequenceAt(s, i, &cp);
    if (n == 0) {
      // Only one byte is skipped, so a valid character right after a broken lead byte survives.
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(s, i, n);
      i += n;
    }
  }
  return out;
}

std::string ScriptTextToUtf8(std::string_view text) { return Utf8Texts() ? ValidUtf8(text) : ToUtf8(text); }

std::string Utf8ToScriptText(std::string_view utf8) { return Utf8Texts() ? std::string(utf8) : Sjis(utf8); }

bool HasCp932Form(std::string_view utf8) {
  bool ascii = true;
  for (char c : utf8) ascii &= static_cast<unsigned char>(c) < 0x80;
  if (ascii) return true;
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    uint32_t cp = 0;
    const std::size_t n = Utf8SequenceAt(utf8, i, &cp);
    // The converted bytes in out are discarded; only AppendCp932's success matters.
    if (n == 0 || !AppendCp932(cp, &out)) return false;
    i += n;
  }
  return true;
}

}  // namespace mevok
