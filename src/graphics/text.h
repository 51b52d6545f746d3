// Text drawing and measuring with cairo. The plain default face (IPA Gothic)
// is opened from its file with FreeType; other faces are matched through
// fontconfig and fall back to IPA Gothic. Texts are Shift-JIS and converted
// once per draw.
#pragma once
#include <cstdint>
#include <string>

#include "surface.h"

namespace mevok {

struct TFontStyle {
  std::string face;  // Shift-JIS; empty: the default face
  bool bold = false, italic = false, underline = false;
  bool operator==(const TFontStyle&) const = default;
};

struct TTextSize {
  int width = 0, height = 0;
};

// Sizes are in points at 96 pixels per inch, as the original screen had.
TTextSize MeasureText(const std::string& sjis, const TFontStyle& style, int points);
// Writes the text with its top-left corner at (x, y), background untouched.
void DrawText(TSurface& dst, int x, int y, const std::string& sjis, const TFontStyle& style, uint32_t pixel,
              int points);

}  // namespace mevok
