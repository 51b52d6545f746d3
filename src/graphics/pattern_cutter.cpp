/*
 * Finds the outlined boxes on a sheet and returns their inner rectangles in scan order, row by
 * row. The top-left pixel sets the background colour, and any pixel far enough from it counts as
 * outline. Boxes already found are skipped during the scan, so each new outline pixel must be a
 * top-left corner. One failed trace discards all results and makes the sheet a single pattern.
 */
#include "pattern_cutter.h"

#include <chrono>
#include <cstdlib>

namespace mevok {

// Sums the differences of the three colour bytes and ignores the top byte.
int ColorDistance(uint32_t a, uint32_t b) {
  return std::abs(static_cast<int>(a >> 16 & 0xFF) - static_cast<int>(b >> 16 & 0xFF)) +
         std::abs(static_cast<int>(a >> 8 & 0xFF) - static_cast<int>(b >> 8 & 0xFF)) +
         std::abs(static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF));
}

namespace {

class TCutter {
 public:
  TCutter(const TSurface& sheet, const std::function<void(const std::string&)>& console)
      : sheet_(sheet), console_(console), background_(sheet.Pixel(0, 0)) {}

  // On black, 0x0A0A0A differs by 30 and is still background, while 0x0B0B0B differs by 33 and is
  // outline.
  bool IsOutline(int x, int y) const { return ColorDistance(sheet_.Pixel(x, y), background_) > 32; }

  // Traces the outline whose top-left corner is (x0, y0).
  bool Trace(int x0, int y0, std::vector<TPatElem>& found) {
    const int width = sheet_.Width(), height = sheet_.Height();
    int x = x0;
    while (x < width - 1 && IsOutline(x, y0)) ++x;
    // The top edge must end before the last column, because the right edge is checked against the
    // column beyond it.
    if (x >= width - 1) return false;
    const int xr = x - 1;
    int y = y0;
    while (y < height - 1 && IsOutline(xr, y)) {
      if (IsOutline(xr + 1, y)) return false;
      ++y;
    }
    // Only the top and right edges are followed. Corners (4, 4) and (13, 9) give w = 8 and h = 4,
    // stored as 5, 5, 13, 9 with right and bottom exclusive.
    const int yb = y - 1;
    const int w = xr - x0 - 1, h = yb - y0 - 1;
    if (w < 1 || h < 1) {
      if (console_)
        console_("(" + std::to_string(x0) + "," + std::to_string(y0) + ")-(" + std::to_string(w) + "," +
                 std::to_string(h) + ")");
      return false;
    }
    found.push_back({{x0 + 1, y0 + 1, xr, yb}, sheet_.Pixel(x0, y0)});
    return true;
  }

 private:
  const TSurface& sheet_;
  const std::function<void(const std::string&)>& console_;
  uint32_t background_;
};

// The first pattern whose rectangle, grown by one pixel, holds (x, y).
const TPatElem* Covering(const std::vector<TPatElem>& found, int x, int y) {
  for (const TPatElem& p : found)
    if (p.rect.left - 1 <= x && x <= p.rect.right + 1 && p.rect.top - 1 <= y && y <= p.rect.bottom + 1) return &p;
  return nullptr;
}

}  // namespace

std::vector<TPatElem> CutPatterns(const TSurface& sheet, const std::function<void(const std::string&)>& console,
                                  const std::function<void()>& pump) {
  using Clock = std::chrono::steady_clock;
  sheet.Flush();
  TCutter cutter(sheet, console);
  std::vector<TPatElem> found;
  auto lastRow = Clock::now();
  for (int y = 0; y < sheet.Height(); ++y) {
    if (pump && Clock::now() - lastRow > std::chrono::milliseconds(100)) pump();
    lastRow = Clock::now();
    for (int x = 0; x < sheet.Width(); ++x) {
      if (!cutter.IsOutline(x, y)) continue;
      if (const TPatElem* p = Covering(found, x, y)) {
        x = p->rect.right;  // the loop's step lands just after the right edge
        continue;
      }
      if (!cutter.Trace(x, y, found)) {
        if (console) console("fail to q");
        found.clear();
        found.push_back({{1, 1, sheet.Width(), sheet.Height()}, sheet.Pixel(0, 0)});
        return found;
      }
    }
  }
  return found;
}

}  // namespace mevok
