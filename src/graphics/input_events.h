// One path for every input event, real (the window) or replayed (--input):
// the overlay's filter sees it first and may consume it; keys set the key
// state getkey reads, mouse events reach the mouse handlers in game
// coordinates, focus changes tell whether the player is the active program.
#pragma once
#include <SDL.h>

#include <functional>

namespace mevok {

// Replayed key events carry their virtual-key code here when no scancode
// gives it (the mouse-button codes, for example).
constexpr Uint32 kReplayWindowId = 0xFFFFFFFFu;

class TInputEvents {
 public:
  // Sees every event before the game; true consumes it.
  std::function<bool(const SDL_Event&)> filter;
  // Window pixels to game coordinates; empty: they are the same.
  std::function<void(int wx, int wy, int* gx, int* gy)> toGame;

  void Handle(const SDL_Event& e);

  bool active = true;        // the window has input focus
  bool quitRequested = false;

 private:
  void Point(int wx, int wy, int* gx, int* gy) const;
  Uint32 buttons_ = 0;  // SDL_BUTTON masks held
};

TInputEvents& InputEvents();

}  // namespace mevok
