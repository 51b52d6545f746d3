/*
 * Translates between SDL scancodes and virtual-key codes in both directions and holds the one
 * shared keyboard state. Letters, digits and F1 to F12 are runs in both numberings and are
 * converted by offset. The remaining keys come from one table that both directions search from the
 * top, so its order decides which scancode a shared code maps back to.
 */
#include "keyboard.h"

#include <utility>

namespace mevok {

namespace {

struct TKeyEntry {
  SDL_Scancode scancode;
  int vk;
};

// Keys without an entry read as no key. Where two scancodes give one code
// (the two Shift keys), the first is the one replays press.
constexpr TKeyEntry kKeys[] = {
    {SDL_SCANCODE_BACKSPACE, 8},    {SDL_SCANCODE_TAB, 9},          {SDL_SCANCODE_RETURN, 13},
    {SDL_SCANCODE_KP_ENTER, 13},    {SDL_SCANCODE_LSHIFT, 16},      {SDL_SCANCODE_RSHIFT, 16},
    {SDL_SCANCODE_LCTRL, 17},       {SDL_SCANCODE_RCTRL, 17},       {SDL_SCANCODE_LALT, 18},
    {SDL_SCANCODE_RALT, 18},        {SDL_SCANCODE_PAUSE, 19},       {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_ESCAPE, 27},      {SDL_SCANCODE_SPACE, 32},       {SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_PAGEDOWN, 34},    {SDL_SCANCODE_END, 35},         {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_LEFT, 37},        {SDL_SCANCODE_UP, 38},          {SDL_SCANCODE_RIGHT, 39},
    {SDL_SCANCODE_DOWN, 40},        {SDL_SCANCODE_PRINTSCREEN, 44}, {SDL_SCANCODE_INSERT, 45},
    {SDL_SCANCODE_DELETE, 46},      {SDL_SCANCODE_KP_0, 96},        {SDL_SCANCODE_KP_1, 97},
    {SDL_SCANCODE_KP_2, 98},        {SDL_SCANCODE_KP_3, 99},        {SDL_SCANCODE_KP_4, 100},
    {SDL_SCANCODE_KP_5, 101},       {SDL_SCANCODE_KP_6, 102},       {SDL_SCANCODE_KP_7, 103},
    {SDL_SCANCODE_KP_8, 104},       {SDL_SCANCODE_KP_9, 105},       {SDL_SCANCODE_KP_MULTIPLY, 106},
    {SDL_SCANCODE_KP_PLUS, 107},    {SDL_SCANCODE_KP_MINUS, 109},   {SDL_SCANCODE_KP_PERIOD, 110},
    {SDL_SCANCODE_KP_DIVIDE, 111},  {SDL_SCANCODE_NUMLOCKCLEAR, 144}, {SDL_SCANCODE_SCROLLLOCK, 145},
    {SDL_SCANCODE_SEMICOLON, 186},  {SDL_SCANCODE_EQUALS, 187},     {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_MINUS, 189},      {SDL_SCANCODE_PERIOD, 190},     {SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_GRAVE, 192},      {SDL_SCANCODE_LEFTBRACKET, 219}, {SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_RIGHTBRACKET, 221}, {SDL_SCANCODE_APOSTROPHE, 222},
};

}  // namespace

int VirtualKeyOf(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return 65 + (s - SDL_SCANCODE_A);
  // SDL puts 0 after 9 while the virtual codes put it before 1, so 0 cannot join this run and has
  // its own line.
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return 49 + (s - SDL_SCANCODE_1);
  if (s == SDL_SCANCODE_0) return 48;
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return 112 + (s - SDL_SCANCODE_F1);
  for (const TKeyEntry& e : kKeys)
    if (e.scancode == s) return e.vk;
  return 0;
}

// The ranges here must mirror those in VirtualKeyOf, or a replayed key would come back as another
// code. The round trip holds for codes but not for scancodes: keypad Enter gives 13, and 13 gives
// the main Return key.
SDL_Scancode ScancodeOf(int vk) {
  if (vk >= 65 && vk <= 90) return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (vk - 65));
  if (vk >= 49 && vk <= 57) return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (vk - 49));
  if (vk == 48) return SDL_SCANCODE_0;
  if (vk >= 112 && vk <= 123) return static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (vk - 112));
  for (const TKeyEntry& e : kKeys)
    if (e.vk == vk) return e.scancode;
  return SDL_SCANCODE_UNKNOWN;
}

// The state is created on the first call and lives until the program ends, so references to it
// stay valid.
TKeyboard& Keyboard() {
  static TKeyboard keyboard;
  return keyboard;
}

}  // namespace mevok
