// Conversions between the system's Shift-JIS text (code page 932) and UTF-8.
// Inside the system every text is Shift-JIS bytes; UTF-8 appears only at the
// edges: console echo, window captions, text drawing, and in C++ source where a
// fixed non-ASCII text is written readably and converted once with Sjis().
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace mevok {

// iconv's name for the player's text encoding. The browser's C library knows
// no "CP932"; its Shift-JIS is the same table without the vendor extensions
// (the NEC and IBM rows).
#ifdef __EMSCRIPTEN__
inline constexpr const char* kCp932Charset = "SHIFT_JIS";
#else
inline constexpr const char* kCp932Charset = "CP932";
#endif

// UTF-8 -> Shift-JIS. Characters without a Shift-JIS form become '?'.
std::string Sjis(std::string_view utf8);

// Shift-JIS -> UTF-8. Invalid bytes become U+FFFD.
std::string ToUtf8(std::string_view sjis);

// True when byte b starts a two-byte Shift-JIS character.
inline bool IsSjisLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Length in bytes of the character at s[i]: 2 for a lead byte with a byte after it.
inline size_t SjisCharLen(std::string_view s, size_t i) {
  return (IsSjisLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

// ASCII letters lowered; bytes of double-byte characters untouched (a trail
// byte can look like 'A'..'Z'). Without `keepTrailBytes` every ASCII letter is
// lowered, as UTF-8 text needs (LowerText, runtime/text_encoding.h).
std::string LowerSjis(std::string_view s, bool keepTrailBytes = true);

}  // namespace mevok
