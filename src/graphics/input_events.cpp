/*
 * Sorts input events into key state, mouse handler calls, script globals and the focus and quit
 * flags. A mouse button is recorded twice, as a key in the keyboard and as a bit in buttons_, so
 * presses, releases and focus loss must change both together. Moves are passed on with the held
 * bits, which is how the mouse handlers tell a drag from a plain move.
 */
#include "input_events.h"

#include "keyboard.h"
#include "mouse.h"
#include "platform/key_codes.h"
#include "runtime/resource.h"
#include "screen.h"

namespace mevok {

// Without a presenter the window coordinates are taken as game coordinates unchanged.
void TInputEvents::Point(int wx, int wy, int* gx, int* gy) const {
  if (TPresenter* window = Screen().Presenter()) {
    window->ToGame(wx, wy, gx, gy);
  } else {
    *gx = wx;
    *gy = wy;
  }
}

namespace {

int ButtonKey(TMouseButton button) {
  switch (button) {
    case TMouseButton::Left: return keys::kLeftButton;
    case TMouseButton::Right: return keys::kRightButton;
    case TMouseButton::Middle: return keys::kMiddleButton;
    default: return 0;
  }
}

// An unlisted button gives 0, which leaves buttons_ as it was both when set and when cleared.
uint8_t HeldBit(TMouseButton button) {
  switch (button) {
    case TMouseButton::Left: return kHeldLeft;
    case TMouseButton::Right: return kHeldRight;
    case TMouseButton::Middle: return kHeldMiddle;
    default: return 0;
  }
}

}  // namespace

void TInputEvents::Handle(const TInputEvent& e) {
  // A consumed event leaves the key state, buttons_ and the flags alone, whatever its kind.
  if (filter && filter->Consume(e)) return;
  int x, y;
  switch (e.kind) {
    case TEventKind::KeyDown:
    case TEventKind::KeyUp:
      if (e.key > 0) Keyboard().Set(e.key, e.kind == TEventKind::KeyDown);
      break;
    case TEventKind::MouseDown:
      // The bit is set before Down is called, so pressing right while left is held reports both.
      buttons_ |= HeldBit(e.button);
      Keyboard().Set(ButtonKey(e.button), true);
      Point(e.x, e.y, &x, &y);
      Mouse().Down(x, y, buttons_ & kHeldLeft, buttons_ & kHeldRight);
      break;
    case TEventKind::MouseUp:
      buttons_ &= ~HeldBit(e.button);
      Keyboard().Set(ButtonKey(e.button), false);
      Point(e.x, e.y, &x, &y);
      // Up is told which button was released, not which are still held.
      Mouse().Up(x, y, e.button == TMouseButton::Left, e.button == TMouseButton::Right);
      break;
    case TEventKind::MouseMove:
      Point(e.x, e.y, &x, &y);
      Mouse().Move(x, y, buttons_ & kHeldLeft, buttons_ & kHeldRight);
      break;
    case TEventKind::FocusGained:
      active = true;
      break;
    case TEventKind::FocusLost:
      active = false;
      // Keys released while away would otherwise stay down.
      Keyboard().ReleaseAll();
      buttons_ = 0;
      break;
    case TEventKind::WindowMoved:
      if (Screen().started) {
        SetGlobal("$windowX", TValue::Int(e.x));
        SetGlobal("$windowY", TValue::Int(e.y));
      }
      break;
    case TEventKind::Quit:
      quitRequested = true;
      break;
    default:
      break;
  }
}

}  // namespace mevok
