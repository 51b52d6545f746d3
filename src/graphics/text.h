// Text drawing and measuring with cairo. The default face (IPA Gothic), plain
// or bold, is opened from its file with FreeType; other faces and styles are
// matched through fontconfig and fall back to IPA Gothic. Texts are Shift-JIS
// and converted once per draw.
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
// Makes `cr` draw in the face of `style` at `pixels` pixels, as the player's
// own texts (the window's status bar) do.
void UseFace(cairo_t* cr, const TFontStyle& style, double pixels);
// Writes the text with its top-left corner at (x, y), background untouched.
void DrawText(TSurface& dst, int x, int y, const std::string& sjis, const TFontStyle& style, uint32_t pixel,
              int points);

}  // namespace mevok
