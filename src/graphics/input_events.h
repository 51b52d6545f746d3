// One path for every input event, real (the window) or replayed (--input):
// the overlay's filter sees it first and may consume it; keys set the key
// state getkey reads, mouse events reach the mouse handlers in game
// coordinates, focus changes tell whether the player is the active program.
#pragma once
#include <cstdint>

#include "platform/input_event.h"

namespace mevok {

// What sees every event before the game: the player's overlays (the dialogs,
// the menu, the player's own keys), through the player's context.
class TInputFilter {
 public:
  virtual ~TInputFilter() = default;
  // True consumes the event: the game never sees it.
  virtual bool Consume(const TInputEvent& e) = 0;
};

class TInputEvents {
 public:
  // Offered every event first; null: the game sees them all. Pointer events
  // reach the game in game coordinates, through the screen's presenter.
  TInputFilter* filter = nullptr;

  void Handle(const TInputEvent& e);

  bool active = true;        // the window has input focus
  bool quitRequested = false;

 private:
  void Point(int wx, int wy, int* gx, int* gy) const;
  uint8_t buttons_ = 0;  // kHeld... of the buttons held
};

TInputEvents& InputEvents();

}  // namespace mevok
