// Cutting a sheet into patterns. Pixel (0, 0) is the background; each pattern
// is enclosed in a one-pixel outline of any colour that differs from it by
// more than 32 (the sum of the red, green and blue differences), with only
// background just right of its right edge. Patterns are numbered in the order
// their outlines' top-left corners are met, row by row.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "surface.h"

namespace mevok {

struct TPatElem {
  TRect rect;            // the inside of the outline, right and bottom exclusive
  uint32_t transparent;  // the outline's top-left corner pixel; not drawn
};

// Colour distance of two pixels over red, green and blue.
int ColorDistance(uint32_t a, uint32_t b);

// The patterns of the sheet. A malformed outline prints its reason through
// console and makes the whole sheet one pattern (less its first row and column).
// pump is called at the start of a row when 100 ms passed since the last row.
std::vector<TPatElem> CutPatterns(const TSurface& sheet, const std::function<void(const std::string&)>& console,
                                  const std::function<void()>& pump = {});

}  // namespace mevok
