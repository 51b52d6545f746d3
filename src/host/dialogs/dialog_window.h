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
  bool HandleDrag(const SDL_Event& e);

 private:
  int offsetX_ = 0, offsetY_ = 0;  // from the centred place
  bool dragging_ = false;
  int grabX_ = 0, grabY_ = 0;      // the pointer, less the offset, at the press
};

}  // namespace mevok
