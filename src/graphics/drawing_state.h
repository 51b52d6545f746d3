// What the drawing natives of the screen and the panels share: the adjust
// offset (subtracted from the coordinates the scripts draw at, to scroll), the
// current font, and the polygon point table.
#pragma once
#include <array>
#include <cstdint>

#include "text.h"

namespace mevok {

struct TDrawingState {
  int32_t adjustX = 0, adjustY = 0;
  TFontStyle font;
  std::array<int32_t, 200> polygon{};  // 100 (dx, dy) entries
  TFontStyle lastMeasured;             // face and style the text canvas last had
};

TDrawingState& DrawingState();

// Whether drawing natives add sprites now (only in the frame that will be drawn).
bool DrawingFrame();

}  // namespace mevok
