/*
 * Turns SDL events into keyboard, mouse and focus state. A filter, when set, gets each event first
 * and ends its handling by returning true. Mouse positions then pass through Point before they
 * reach the mouse, and buttons_ remembers between events which buttons are held. InputEvents()
 * creates the one shared instance on first use.
 */
#include "input_events.h"

#include "keyboard.h"
#include "mouse.h"
#include "runtime/resource.h"
#include "screen.h"

namespace mevok {

TInputEvents& InputEvents() {
  static TInputEvents events;
  return events;
}

void TInputEvents::Point(int wx, int wy, int* gx, int* gy) const {
  if (toGame) {
    toGame(wx, wy, gx, gy);
  } else {
    *gx = wx;
    *gy = wy;
  }
}

namespace {
// These are the Windows virtual-key codes of the mouse buttons, so a button is recorded in the
// same key table as a key.
int ButtonKey(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}
}  // namespace

void TInputEvents::Handle(const SDL_Event& e) {
  if (filter && filter(e)) return;
  int x, y;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      int vk = VirtualKeyOf(e.key.keysym.scancode);
      // A replayed key without a scancode brings its virtual-key code in sym, so that replaces the
      // lookup's answer.
      if (e.key.windowID == kReplayWindowId && e.key.keysym.scancode == SDL_SCANCODE_UNKNOWN) vk = e.key.keysym.sym;
      if (vk > 0) Keyboard().Set(vk, e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      // Updated before Down is called, so the held buttons passed on include the new one. Up is
      // told which button was released instead.
      buttons_ |= SDL_BUTTON(e.button.button);
      Keyboard().Set(ButtonKey(e.button.button), true);
      Point(e.button.x, e.button.y, &x, &y);
      Mouse().Down(x, y, buttons_ & SDL_BUTTON_LMASK, buttons_ & SDL_BUTTON_RMASK);
      break;
    case SDL_MOUSEBUTTONUP:
      buttons_ &= ~SDL_BUTTON(e.button.button);
      Keyboard().Set(ButtonKey(e.button.button), false);
      Point(e.button.x, e.button.y, &x, &y);
      Mouse().Up(x, y, e.button.button == SDL_BUTTON_LEFT, e.button.button == SDL_BUTTON_RIGHT);
      break;
    case SDL_MOUSEMOTION:
      Point(e.motion.x, e.motion.y, &x, &y);
      Mouse().Move(x, y, buttons_ & SDL_BUTTON_LMASK, buttons_ & SDL_BUTTON_RMASK);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) active = true;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        active = false;
        // Keys released while away would otherwise stay down.
        Keyboard().ReleaseAll();
        // A release made while another window has the focus may never arrive, and later moves
        // would still report the button as held.
        buttons_ = 0;
      }
      if (e.window.event == SDL_WINDOWEVENT_MOVED && Screen().started) {
        SetGlobal("$windowX", TValue::Int(e.window.data1));
        SetGlobal("$windowY", TValue::Int(e.window.data2));
      }
      break;
    case SDL_QUIT:
      quitRequested = true;
      break;
    default:
      break;
  }
}

}  // namespace mevok
