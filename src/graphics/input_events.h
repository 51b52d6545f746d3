// One path for every input event, real (the window) or replayed (--input):
// the overlay's filter sees it first and may consume it; keys set the key
// state getkey reads, mouse events reach the mouse handlers in game
// coordinates, focus changes tell whether the player is the active program.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/input_event.h"

namespace mevok {

class TInputEvents {
 public:
  // Sees every event before the game; true consumes it.
  std::function<bool(const TInputEvent&)> filter;
  // Window pixels to game coordinates; empty: they are the same.
  std::function<void(int wx, int wy, int* gx, int* gy)> toGame;

  void Handle(const TInputEvent& e);

  bool active = true;        // the window has input focus
  bool quitRequested = false;

 private:
  void Point(int wx, int wy, int* gx, int* gy) const;
  uint8_t buttons_ = 0;  // kHeld... of the buttons held
};

TInputEvents& InputEvents();

}  // namespace mevok
