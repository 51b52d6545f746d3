// Sheets and pictures drawn by the tests themselves, pixel by pixel.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "graphics/surface.h"

namespace mevok::test {

constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u,
                   kBlue = 0xFF0000FFu, kMagenta = 0xFFFF00FFu;

inline std::unique_ptr<TSurface> Picture(int w, int h, uint32_t fill) {
  auto s = std::make_unique<TSurface>(w, h);
  s->Fill({0, 0, w, h}, fill);
  return s;
}

// A one-pixel outline around the inside (left, top, right, bottom exclusive):
// the outline's corners are (left - 1, top - 1) and (right, bottom).
inline void Outline(TSurface& s, TRect inside, uint32_t color, uint32_t fill) {
  s.Fill({inside.left - 1, inside.top - 1, inside.right + 1, inside.bottom + 1}, color);
  s.Fill(inside, fill);
}

inline int CountPixels(const TSurface& s, uint32_t pixel, TRect r) {
  s.Flush();
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += s.Pixel(x, y) == pixel;
  return n;
}

// The columns in row y holding `pixel`: first and one past the last; {0, 0} when none.
inline std::pair<int, int> Span(const TSurface& s, int y, uint32_t pixel) {
  s.Flush();
  int first = -1, last = -1;
  for (int x = 0; x < s.Width(); ++x)
    if (s.Pixel(x, y) == pixel) {
      if (first < 0) first = x;
      last = x;
    }
  return first < 0 ? std::pair{0, 0} : std::pair{first, last + 1};
}

}  // namespace mevok::test
