// Which keys are down, by the original virtual-key codes (1 and 2 the mouse
// buttons, 13 Enter, 32 space, 37-40 arrows, 48-57 digits, 65-90 letters,
// 112-123 F1-F12, ...). Key events, real or replayed, set it.
#pragma once
#include <array>

namespace mevok {

class TKeyboard {
 public:
  void Set(int vk, bool down) {
    if (vk >= 0 && vk < 256) down_[vk] = down;
  }
  bool IsDown(int vk) const { return vk >= 0 && vk < 256 && down_[vk]; }
  void ReleaseAll() { down_.fill(false); }

 private:
  std::array<bool, 256> down_{};
};

TKeyboard& Keyboard();

}  // namespace mevok
