/*
 * Turns SDL events into the player's own events, and SDL keys into its numeric key codes.
 * ToInputEvent is the way in: it chooses the event's kind, fills the fields that kind uses with
 * the help of the small converters, and refuses the other events. A key event carries two codes,
 * one for the physical key and one for the symbol the layout gives; the symbol's lookup falls back
 * on the physical one. Nothing here keeps state between calls.
 */
#include "sdl_events.h"

#include "platform/key_codes.h"

namespace mevok {

namespace {

// KeyCodeOfScancode searches these rows after its letter, digit and F1 to F12 ranges, so keys in
// those ranges need no row.
struct TKeyEntry {
  SDL_Scancode scancode;
  int code;
};

// Keys without an entry read as no key. Where two scancodes give one code
// (the two Shift keys), the first is the one listed for that code.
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

// Buttons beyond the three, such as side buttons, become Other instead of being dropped.
TMouseButton ButtonOf(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return TMouseButton::Left;
    case SDL_BUTTON_MIDDLE: return TMouseButton::Middle;
    case SDL_BUTTON_RIGHT: return TMouseButton::Right;
    default: return TMouseButton::Other;
  }
}

// Side buttons are left out, so the result can be 0 while one of them is held.
uint8_t HeldOf(Uint32 state) {
  uint8_t held = 0;
  if (state & SDL_BUTTON_LMASK) held |= kHeldLeft;
  if (state & SDL_BUTTON_MMASK) held |= kHeldMiddle;
  if (state & SDL_BUTTON_RMASK) held |= kHeldRight;
  return held;
}

// Each of these KMOD masks covers the left and the right key, so either one sets the flag; lock
// keys such as Caps Lock are ignored.
uint8_t ModifiersOf(Uint16 mod) {
  uint8_t m = 0;
  if (mod & KMOD_SHIFT) m |= kModShift;
  if (mod & KMOD_CTRL) m |= kModCtrl;
  if (mod & KMOD_ALT) m |= kModAlt;
  if (mod & KMOD_GUI) m |= kModGui;
  return m;
}

}  // namespace

// SDL numbers the letters, the digits 1 to 9 and F1 to F12 in unbroken runs, so an offset gives
// the code: F5 is 112 + 4 = 116.
int KeyCodeOfScancode(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return 65 + (s - SDL_SCANCODE_A);
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return 49 + (s - SDL_SCANCODE_1);
  // SDL places 0 after 9, so the run above cannot cover it.
  if (s == SDL_SCANCODE_0) return 48;
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return 112 + (s - SDL_SCANCODE_F1);
  for (const TKeyEntry& e : kKeys)
    if (e.scancode == s) return e.code;
  return 0;
}

// Follows the layout: on a French keyboard the key in the Q position gives SDLK_a and is taken as
// the letter A, while KeyCodeOfScancode returns 81 for it.
int KeyCodeOfSymbol(SDL_Keycode k, SDL_Scancode scancode) {
  if (k >= SDLK_a && k <= SDLK_z) return keys::Letter(static_cast<char>(k));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<int>(k);
  switch (k) {
    case SDLK_BACKSPACE: return keys::kBackspace;
    case SDLK_TAB: return keys::kTab;
    case SDLK_RETURN: return keys::kReturn;
    case SDLK_ESCAPE: return keys::kEscape;
    case SDLK_SPACE: return keys::kSpace;
    case SDLK_DELETE: return keys::kDelete;
    default: break;
  }
  // Keys that make no character have their scancode in their key code.
  if (k & SDLK_SCANCODE_MASK) return KeyCodeOfScancode(static_cast<SDL_Scancode>(k & ~SDLK_SCANCODE_MASK));
  // Characters without a case above, such as accented letters, end here.
  return KeyCodeOfScancode(scancode);
}

// *out is reset before the switch, so fields a kind does not use keep their defaults, also when
// the result is false.
bool ToInputEvent(const SDL_Event& e, TInputEvent* out) {
  *out = TInputEvent{};
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out->kind = e.type == SDL_KEYDOWN ? TEventKind::KeyDown : TEventKind::KeyUp;
      out->key = KeyCodeOfScancode(e.key.keysym.scancode);
      out->symbol = KeyCodeOfSymbol(e.key.keysym.sym, e.key.keysym.scancode);
      out->repeat = e.key.repeat != 0;
      out->modifiers = ModifiersOf(e.key.keysym.mod);
      return true;
    case SDL_TEXTINPUT:
      out->kind = TEventKind::Text;
      out->text = e.text.text;
      return true;
    case SDL_TEXTEDITING:
      out->kind = TEventKind::Composition;
      out->text = e.edit.text;
      return true;
    // Mouse positions stay in SDL's window coordinates here; they are not yet game coordinates.
    case SDL_MOUSEMOTION:
      out->kind = TEventKind::MouseMove;
      out->x = e.motion.x;
      out->y = e.motion.y;
      out->held = HeldOf(e.motion.state);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out->kind = e.type == SDL_MOUSEBUTTONDOWN ? TEventKind::MouseDown : TEventKind::MouseUp;
      out->x = e.button.x;
      out->y = e.button.y;
      out->button = ButtonOf(e.button.button);
      return true;
    case SDL_MOUSEWHEEL:
      out->kind = TEventKind::Wheel;
      out->wheelY = e.wheel.y;
      return true;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      out->kind = e.type == SDL_CONTROLLERDEVICEADDED ? TEventKind::ControllerAdded : TEventKind::ControllerRemoved;
      // SDL gives a device index when a controller is added but an instance id when it is removed,
      // so the two numbers must not be compared.
      out->x = e.cdevice.which;
      return true;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: out->kind = TEventKind::FocusGained; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: out->kind = TEventKind::FocusLost; return true;
        case SDL_WINDOWEVENT_MOVED: out->kind = TEventKind::WindowMoved; break;
        // SDL sends this for size changes made by the program as well as by the user.
        // SDL_WINDOWEVENT_RESIZED, which can follow it, falls to the default, so one change is not
        // reported twice.
        case SDL_WINDOWEVENT_SIZE_CHANGED: out->kind = TEventKind::WindowResized; break;
        default: return false;
      }
      out->x = e.window.data1;
      out->y = e.window.data2;
      return true;
    case SDL_QUIT:
      out->kind = TEventKind::Quit;
      return true;
    default:
      return false;
  }
}

}  // namespace mevok
