// Joysticks through SDL: game controllers (SDL's controller database, which
// honours SDL_GAMECONTROLLERCONFIG) or plain joysticks, read as the original
// interface did.
#pragma once
#include <optional>

#include "graphics/joystick.h"

namespace mevok {

// Reads an SDL device (controller first, plain joystick otherwise), opening it
// on first use and again after it was unplugged and plugged back.
std::optional<TJoyReading> ReadSdlJoystick(int n);

// The joysticks' source for graphics' joystick state.
class TSdlJoysticks : public TJoystickSource {
 public:
  std::optional<TJoyReading> Read(int joystick) override { return ReadSdlJoystick(joystick); }
};

}  // namespace mevok
