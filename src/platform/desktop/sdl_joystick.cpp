/*
 * Reads up to two SDL devices into one form: unsigned axes from 0 to 65535 and a mask of buttons.
 * Each read first makes sure the device kept in gDesktop.sticks is still attached, reopening it if
 * needed, then polls it as a controller or a plain joystick.
 */
#include "sdl_joystick.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#include "desktop_state.h"

namespace mevok {

namespace {

// Shifts SDL's signed range: -32768 becomes 0, 0 becomes 32768 and 32767 becomes 65535.
uint32_t Unsigned(int16_t axis) { return static_cast<uint32_t>(axis + 32768); }

void Close(TOpenStick& s) {
  // A controller owns its joystick, so closing both would release it twice.
  if (s.controller) SDL_GameControllerClose(s.controller);
  else if (s.joystick) SDL_JoystickClose(s.joystick);
  s = {};
}

bool Open(TOpenStick& s, int n) {
  if (s.joystick && SDL_JoystickGetAttached(s.joystick)) return true;
  Close(s);
  // Starting the joystick subsystem is left to others; until then there is no device.
  if (!SDL_WasInit(SDL_INIT_JOYSTICK) || n >= SDL_NumJoysticks()) return false;
  if (SDL_IsGameController(n)) {
    s.controller = SDL_GameControllerOpen(n);
    if (s.controller) s.joystick = SDL_GameControllerGetJoystick(s.controller);
  } else {
    s.joystick = SDL_JoystickOpen(n);
  }
  return s.joystick != nullptr;
}

}  // namespace

std::optional<TJoyReading> ReadSdlJoystick(int n) {
  // Only the lowest bit counts, so 2 reads the first device again.
  TOpenStick& s = gDesktop.sticks[n & 1];
  if (!Open(s, n & 1)) return std::nullopt;
  // Refreshes the state without waiting for the event loop.
  SDL_JoystickUpdate();
  TJoyReading r;
  if (s.controller) {
    r.x = Unsigned(SDL_GameControllerGetAxis(s.controller, SDL_CONTROLLER_AXIS_LEFTX));
    r.y = Unsigned(SDL_GameControllerGetAxis(s.controller, SDL_CONTROLLER_AXIS_LEFTY));
    // The pad's cross steers like the stick pushed to its end.
    if (SDL_GameControllerGetButton(s.controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) r.x = 0;
    if (SDL_GameControllerGetButton(s.controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) r.x = 65535;
    if (SDL_GameControllerGetButton(s.controller, SDL_CONTROLLER_BUTTON_DPAD_UP)) r.y = 0;
    if (SDL_GameControllerGetButton(s.controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) r.y = 65535;
    // The order here is the bit order: A is bit 0, the guide button bit 10.
    static constexpr SDL_GameControllerButton kButtons[] = {
        SDL_CONTROLLER_BUTTON_A,     SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y,     SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
        SDL_CONTROLLER_BUTTON_BACK,  SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,
        SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_GUIDE};
    for (std::size_t i = 0; i < std::size(kButtons); ++i)
      if (SDL_GameControllerGetButton(s.controller, kButtons[i])) r.buttons |= 1u << i;
  } else {
    // A missing axis reads as centred.
    r.x = SDL_JoystickNumAxes(s.joystick) > 0 ? Unsigned(SDL_JoystickGetAxis(s.joystick, 0)) : 32768;
    r.y = SDL_JoystickNumAxes(s.joystick) > 1 ? Unsigned(SDL_JoystickGetAxis(s.joystick, 1)) : 32768;
    // The mask is built from 32-bit shifts, so later buttons are left out.
    int buttons = std::min(SDL_JoystickNumButtons(s.joystick), 32);
    for (int i = 0; i < buttons; ++i)
      if (SDL_JoystickGetButton(s.joystick, i)) r.buttons |= 1u << i;
  }
  return r;
}

}  // namespace mevok
