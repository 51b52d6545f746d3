// A dialog in a window frame: centred on the game area at first, moved by
// dragging its title bar, and always kept on the area.
#pragma once
#include "overlay.h"

namespace mevok {

class TDialogWindow : public TOverlay {
 protected:
  // The frame of an outer size w x h where the user left it.
  TOverlayRect Place(int w, int h) const;
  // A press on the title bar (outside the close box) starts a drag, motion
  // moves it, the release ends it; true when the event was part of a drag.
  bool HandleDrag(const TInputEvent& e);
  // Enter or Escape repeating from a press made before the dialog opened:
  // such a key does not answer it.
  static bool IsHeldAnswerKey(const TInputEvent& key) {
    int k = key.symbol;
    return key.repeat && (k == keys::kReturn || k == keys::kEscape);
  }

 private:
  int offsetX_ = 0, offsetY_ = 0;  // from the centred place
  bool dragging_ = false;
  int grabX_ = 0, grabY_ = 0;      // the pointer, less the offset, at the press
};

}  // namespace mevok
