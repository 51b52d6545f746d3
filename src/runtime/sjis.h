// Conversions between the system's Shift-JIS text (code page 932) and UTF-8.
// Inside the system every text is Shift-JIS bytes; UTF-8 appears only at the
// edges: console echo, window captions, text drawing, and in C++ source where a
// fixed non-ASCII text is written readably and converted once with Sjis().
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace mevok {

// The conversions read the player's own table of code page 932
// (cp932_table.h), the one the desktop's C library has, in every build.

// UTF-8 -> Shift-JIS. Characters without a Shift-JIS form become '?' (one
// for each character, and one for each byte that starts no UTF-8 character).
std::string Sjis(std::string_view utf8);

// Shift-JIS -> UTF-8. Invalid bytes become U+FFFD.
std::string ToUtf8(std::string_view sjis);

// Shift-JIS -> UTF-8, false when a byte starts no character.
bool Cp932ToUtf8(std::string_view sjis, std::string* utf8);

// The character that the Shift-JIS code at s[i] (one byte or two, *length)
// reads as; 0xFFFF with *length 1 when the byte there starts none.
char32_t Cp932CharAt(std::string_view s, size_t i, size_t* length);

// Appends the Shift-JIS code of `c` to *out (nothing for the tag characters,
// which it writes as no bytes); false, with nothing appended, when it has none.
bool AppendCp932(char32_t c, std::string* out);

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
