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
    if (vk < 0 || vk >= 256) return;
    // A repeat of a held key is no new press.
    if (down && !down_[vk]) pressed_[vk] = true;
    down_[vk] = down;
  }
  bool IsDown(int vk) const { return vk >= 0 && vk < 256 && down_[vk]; }
  // Whether the key went down since the last frame ended, even if it is up
  // again: a tap shorter than a frame still counts as a press.
  bool WentDown(int vk) const { return vk >= 0 && vk < 256 && pressed_[vk]; }
  void EndFrame() { pressed_.fill(false); }
  void ReleaseAll() {
    down_.fill(false);
    pressed_.fill(false);
  }

 private:
  std::array<bool, 256> down_{};
  std::array<bool, 256> pressed_{};
};

TKeyboard& Keyboard();

}  // namespace mevok
