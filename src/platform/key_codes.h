// The player's key codes: the original virtual-key codes that getkey takes
// (1 and 2 the mouse buttons, 13 Enter, 32 space, 37-40 arrows, 48-57 digits,
// 65-90 letters, 112-123 F1-F12, ...). Every backend gives its keys these
// codes; the names below are the ones the player itself reads.
#pragma once

namespace mevok::keys {

constexpr int kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;
constexpr int kBackspace = 8, kTab = 9, kReturn = 13, kShift = 16, kControl = 17, kAlt = 18;
constexpr int kEscape = 27, kSpace = 32, kPageUp = 33, kPageDown = 34, kEnd = 35, kHome = 36;
constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kDelete = 46;
constexpr int kF1 = 112, kF3 = 114, kF5 = 116, kF9 = 120, kF10 = 121, kF12 = 123;

// The code of a letter or digit key ('a' and 'A' give 65).
constexpr int Letter(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
// The lower-case letter or the digit a key gives, 0 for any other key (the
// marked letters of menus and buttons).
constexpr char LetterOf(int code) {
  if (code >= 'A' && code <= 'Z') return static_cast<char>(code - 'A' + 'a');
  if (code >= '0' && code <= '9') return static_cast<char>(code);
  return 0;
}

}  // namespace mevok::keys
