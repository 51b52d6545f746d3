/*
 * Places a dialog's frame at the centre of the area plus an offset, and changes that offset while
 * the title bar is dragged. The limits apply to the resulting position, not to the stored offset.
 */
#include "dialog_window.h"

#include <algorithm>

#include "draw_kit.h"

namespace mevok {

TOverlayRect TDialogWindow::Place(int w, int h) const {
  int x = (AreaWidth() - w) / 2 + offsetX_, y = (AreaHeight() - h) / 2 + offsetY_;
  // The title bar stays reachable, whatever the area's size.
  x = std::clamp(x, std::min(0, AreaWidth() - w), std::max(0, AreaWidth() - w));
  // Only the title bar has to fit: with a height of 480, y may reach 458 and the rest hangs below
  // the area.
  y = std::clamp(y, 0, std::max(0, AreaHeight() - kTitleBarHeight));
  return {x, y, w, h};
}

bool TDialogWindow::HandleDrag(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN: {
      TOverlayRect outer = Bounds();
      TOverlayRect bar{outer.x, outer.y, outer.w, kTitleBarHeight};
      if (e.button.button != SDL_BUTTON_LEFT || !bar.Contains(e.button.x, e.button.y) ||
          CloseBoxOf(outer).Contains(e.button.x, e.button.y))
        return false;
      dragging_ = true;
      // A press at 300 with offset 20 stores 280, so motion to 310 gives offset 30.
      grabX_ = e.button.x - offsetX_;
      grabY_ = e.button.y - offsetY_;
      return true;
    }
    case SDL_MOUSEMOTION:
      if (!dragging_) return false;
      offsetX_ = e.motion.x - grabX_;
      offsetY_ = e.motion.y - grabY_;
      return true;
    case SDL_MOUSEBUTTONUP:
      if (!dragging_ || e.button.button != SDL_BUTTON_LEFT) return false;
      dragging_ = false;
      return true;
    default: return false;
  }
}

}  // namespace mevok
