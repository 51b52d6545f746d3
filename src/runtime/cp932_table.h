// The data of code page 932 as the desktop's C library converts it (made by
// tools/cp932_table.py into cp932_table.cpp): compiled into every build, so
// the browser's player, whose C library knows only plain Shift-JIS, reads and
// writes the same bytes as the desktop's, the NEC and IBM rows included.
#pragma once
#include <cstddef>
#include <cstdint>

namespace mevok {

// A byte or code that is no character.
inline constexpr char16_t kNoCp932Char = 0xFFFF;

// The character of each byte alone (kNoCp932Char for lead bytes and unused bytes).
extern const char16_t kCp932Single[256];
// The character of each two-byte code: lead 0x81-0x9F then 0xE0-0xFC, trail 0x40-0xFC.
extern const char16_t kCp932Double[60][189];

// Where the writer does not take the first code (in code order) that reads as
// the character: `code` is its choice (kNoCp932Char: none).
struct TCp932Choice {
  char16_t character;
  char16_t code;
};
extern const TCp932Choice kCp932Choices[];
extern const std::size_t kCp932ChoiceCount;
// Characters written as no bytes at all (the tag characters).
extern const char32_t kCp932DroppedFirst, kCp932DroppedLast;

}  // namespace mevok
