/*
 * Places a dialog from its centred position plus a dragged offset. HandleDrag changes only the
 * offset, and Place limits the resulting position each time it is asked.
 */
#include "dialog_window.h"

#include <algorithm>

#include "draw_kit.h"

namespace mevok {

TOverlayRect TDialogWindow::Place(int w, int h) const {
  int x = (AreaWidth() - w) / 2 + offsetX_, y = (AreaHeight() - h) / 2 + offsetY_;
  // The title bar stays reachable, whatever the area's size.
  x = std::clamp(x, std::min(0, AreaWidth() - w), std::max(0, AreaWidth() - w));
  y = std::clamp(y, 0, std::max(0, AreaHeight() - kTitleBarHeight));
  return {x, y, w, h};
}

bool TDialogWindow::HandleDrag(const TInputEvent& e) {
  switch (e.kind) {
    case TEventKind::MouseDown: {
      TOverlayRect outer = Bounds();
      TOverlayRect bar{outer.x, outer.y, outer.w, kTitleBarHeight};
      if (e.button != TMouseButton::Left || !bar.Contains(e.x, e.y) ||
          CloseBoxOf(outer).Contains(e.x, e.y))
        return false;
      dragging_ = true;
      // Pressing at 210 with offset 10 stores 200; moving to 230 then gives offset 30.
      grabX_ = e.x - offsetX_;
      grabY_ = e.y - offsetY_;
      return true;
    }
    case TEventKind::MouseMove:
      if (!dragging_) return false;
      offsetX_ = e.x - grabX_;
      offsetY_ = e.y - grabY_;
      return true;
    case TEventKind::MouseUp:
      if (!dragging_ || e.button != TMouseButton::Left) return false;
      dragging_ = false;
      return true;
    default: return false;
  }
}

}  // namespace mevok
