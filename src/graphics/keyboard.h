// Which keys are down, by the original virtual-key codes (1 and 2 the mouse
// buttons, 13 Enter, 32 space, 37-40 arrows, 48-57 digits, 65-90 letters,
// 112-123 F1-F12, ...). SDL key events, real or replayed, set it.
#pragma once
#include <SDL.h>

#include <array>

namespace mevok {

// The virtual-key code of an SDL scancode, 0 when it has none.
int VirtualKeyOf(SDL_Scancode scancode);
// An SDL scancode giving the virtual-key code (the inverse for replays);
// SDL_SCANCODE_UNKNOWN when none does.
SDL_Scancode ScancodeOf(int vk);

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
