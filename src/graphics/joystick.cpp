/*
 * Turns raw readings into direction flags and hold counts, with a poll before every count.
 */
#include "joystick.h"

namespace mevok {

const TJoyReading& TJoysticks::Poll(int n) {
  n &= 1;
  std::optional<TJoyReading> r = source ? source->Read(n) : std::nullopt;
  // The direction flags stay too, so a held direction keeps counting through failed reads.
  if (!r) return last_;
  last_ = *r;
  if (r->x > maxX) maxX = r->x;
  if (r->x < minX) minX = r->x;
  if (r->y > maxY) maxY = r->y;
  if (r->y < minY) minY = r->y;
  const uint32_t midX = (minX + maxX) / 2, midY = (minY + maxY) / 2;
  TPerStick& s = sticks_[n];
  // With the starting range of 20000 to 45000 the middle is 32500: left is below 26250, right
  // above 38750.
  s.on[kJoyLeft] = r->x < (minX + midX) / 2;
  s.on[kJoyRight] = r->x > (maxX + midX) / 2;
  s.on[kJoyUp] = r->y < (minY + midY) / 2;
  s.on[kJoyDown] = r->y > (maxY + midY) / 2;
  return last_;
}

int32_t TJoysticks::Direction(int n, TJoyDirection d) {
  Poll(n);
  TPerStick& s = sticks_[n & 1];
  s.held[d] = s.on[d] ? s.held[d] + 1 : 0;
  return s.held[d];
}

int32_t TJoysticks::Button(int n, int button) {
  const TJoyReading& r = Poll(n);
  button &= 31;
  TPerStick& s = sticks_[n & 1];
  s.buttonHeld[button] = r.buttons >> button & 1 ? s.buttonHeld[button] + 1 : 0;
  return s.buttonHeld[button];
}

}  // namespace mevok
