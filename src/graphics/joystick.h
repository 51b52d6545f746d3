// Joysticks 0 and 1, read as the original interface did: x and y from 0 to
// 65535, buttons as bits. Directions come
// from one shared, self-widening calibration range; every direction and
// button read counts its own hold frames.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

namespace mevok {

struct TJoyReading {
  uint32_t x = 0, y = 0, buttons = 0;
};

enum TJoyDirection { kJoyLeft, kJoyRight, kJoyUp, kJoyDown };

// Where readings come from: the desktop backend's devices.
class TJoystickSource {
 public:
  virtual ~TJoystickSource() = default;
  // Joystick 0 or 1 as it is now; nothing when it cannot be read.
  virtual std::optional<TJoyReading> Read(int joystick) = 0;
};

class TJoysticks {
 public:
  // Null: no joystick.
  TJoystickSource* source = nullptr;

  // Reads joystick n (lowest bit counts); a failed read keeps the last one.
  const TJoyReading& Poll(int n);
  // Polls, then counts the direction's hold frames.
  int32_t Direction(int n, TJoyDirection d);
  // Polls, then counts the button's hold frames (button's lowest five bits count).
  int32_t Button(int n, int button);

  const TJoyReading& Last() const { return last_; }
  uint32_t minX = 20000, maxX = 45000, minY = 20000, maxY = 45000;

 private:
  struct TPerStick {
    std::array<bool, 4> on{};
    std::array<int32_t, 4> held{};
    std::array<int32_t, 32> buttonHeld{};
  };
  TJoyReading last_;
  std::array<TPerStick, 2> sticks_{};
};

TJoysticks& Joysticks();

}  // namespace mevok
