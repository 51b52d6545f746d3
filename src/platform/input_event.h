// The player's own input event: what a backend (the desktop window, the
// --input replay, a browser page) hands to the player. Keys carry the
// player's key codes (key_codes.h), positions are window pixels until the
// overlays turn them into game pixels, text is UTF-8.
#pragma once
#include <cstdint>
#include <string>

namespace mevok {

enum class TEventKind : uint8_t {
  KeyDown,
  KeyUp,
  Text,         // typed text, after the input method
  Composition,  // the input method's text being composed (empty: none)
  MouseMove,
  MouseDown,
  MouseUp,
  Wheel,
  ControllerAdded,
  ControllerRemoved,
  FocusGained,
  FocusLost,
  WindowMoved,    // x, y: the window's new position on the desktop
  WindowResized,  // x, y: the window's new size
  Quit,
};

enum class TMouseButton : uint8_t { None, Left, Middle, Right, Other };

// Mouse buttons held (TInputEvent::held).
constexpr uint8_t kHeldLeft = 1, kHeldMiddle = 2, kHeldRight = 4;

// Modifier keys held with a key (TInputEvent::modifiers).
constexpr uint8_t kModShift = 1, kModCtrl = 2, kModAlt = 4, kModGui = 8;

struct TInputEvent {
  TEventKind kind = TEventKind::KeyDown;
  // Keys: the code of the physical key (what getkey sees) and the code the
  // keyboard layout gives it (what the player's keys and the dialogs read);
  // 0 for a key without one.
  int key = 0;
  int symbol = 0;
  bool repeat = false;
  uint8_t modifiers = 0;
  // Mouse: the position, the button that changed, the buttons held.
  int x = 0, y = 0;
  TMouseButton button = TMouseButton::None;
  uint8_t held = 0;
  // Wheel: the steps turned, away from the user positive.
  int wheelY = 0;
  // Text and composition.
  std::string text;
};

}  // namespace mevok
