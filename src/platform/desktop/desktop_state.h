// The desktop backend's process-wide state, in one record: `gDesktop` is its
// only mutable global. SDL itself is one per process, and so is what this
// backend knows of it.
#pragma once
#include <SDL.h>

#include <array>

namespace mevok {

// A device read by ReadSdlJoystick: a game controller (and its joystick) or a
// plain joystick; both empty while nothing is open.
struct TOpenStick {
  SDL_GameController* controller = nullptr;
  SDL_Joystick* joystick = nullptr;
};

struct TDesktopState {
  // Whether this process started any of SDL's subsystems: asking SDL itself
  // (SDL_WasInit) would load the library in a run that never uses it.
  bool sdlStarted = false;
  // The two joysticks the scripts read, opened on first use (sdl_joystick.cpp).
  std::array<TOpenStick, 2> sticks;
};

extern TDesktopState gDesktop;  // desktop_platform.cpp

}  // namespace mevok
