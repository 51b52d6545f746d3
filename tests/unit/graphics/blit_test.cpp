// The keyed copy against a plain per-pixel form of its rule.
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "graphics/blit.h"

namespace mevok {
namespace {

// Pixel by pixel, left to right, `from` first cut to the source: skipped
// where the colour is the key or alpha is 0, else copied (opaque) or blended.
void ReferenceCopy(TSurface& dst, const TSurface& src, TRect from, int x, int y, std::optional<uint32_t> key, int alpha) {
  from = ClipRect(from, src.Width(), src.Height());
  for (int sy = from.top; sy < from.bottom; ++sy) {
    for (int sx = from.left; sx < from.right; ++sx) {
      const int dx = x + sx - from.left, dy = y + sy - from.top;
      if (dx < 0 || dy < 0 || dx >= dst.Width() || dy >= dst.Height()) continue;
      const uint32_t p = src.Pixel(sx, sy);
      if ((key && (p & 0xFFFFFFu) == (*key & 0xFFFFFFu)) || !(p >> 24)) continue;
      uint32_t& d = dst.Row(dy)[dx];
      if (alpha >= 255) {
        d = p;
      } else {
        uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
          int a = static_cast<int>(p >> shift & 0xFF), b = static_cast<int>(d >> shift & 0xFF);
          out |= static_cast<uint32_t>((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
        }
        d = out;
      }
    }
  }
}

// Opaque pixels of three colours, one of them the key, and transparent ones.
void Scatter(TSurface& s, std::mt19937& random) {
  const uint32_t colours[] = {0xFF102030u, 0xFFFF00FFu, 0x00000000u, 0xFF0000FFu, 0x00FF00FFu};
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) s.Row(y)[x] = colours[random() % 5];
}

bool SamePixels(const TSurface& a, const TSurface& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

TEST(CopyKeyed, FollowsThePixelRuleForEveryKeyOpacityAndPlace) {
  struct Case {
    std::optional<uint32_t> key;
    int alpha;
    TRect from;
    int x, y;
  };
  const Case cases[] = {
      {std::nullopt, 255, {0, 0, 37, 23}, 0, 0},  {0x00FF00FFu, 255, {0, 0, 37, 23}, 3, 2},
      {0xAAFF00FFu, 255, {5, 4, 30, 20}, -7, -3}, {0x00FF00FFu, 128, {0, 0, 37, 23}, 10, 5},
      {std::nullopt, 1, {2, 1, 37, 23}, 20, 12},  {0x000000FFu, 255, {-4, -4, 50, 40}, 25, 15},
  };
  std::mt19937 random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    TSurface src(37, 23), dst(41, 29), expected(41, 29);
    Scatter(src, random);
    Scatter(dst, random);
    for (int y = 0; y < dst.Height(); ++y)
      for (int x = 0; x < dst.Width(); ++x) expected.Row(y)[x] = dst.Pixel(x, y);
    CopyKeyed(dst, src, c.from, c.x, c.y, c.key, c.alpha);
    ReferenceCopy(expected, src, c.from, c.x, c.y, c.key, c.alpha);
    EXPECT_TRUE(SamePixels(dst, expected));
  }
}

// Within one picture, shifted right by one: each pixel reads what the one
// before it has just written, as left-to-right copying does.
TEST(CopyKeyed, ACopyOntoItselfGoesLeftToRight) {
  std::mt19937 random(11);
  for (std::optional<uint32_t> key : {std::optional<uint32_t>(), std::optional<uint32_t>(0x00FF00FFu)}) {
    TSurface one(64, 8), expected(64, 8);
    Scatter(one, random);
    for (int y = 0; y < one.Height(); ++y)
      for (int x = 0; x < one.Width(); ++x) expected.Row(y)[x] = one.Pixel(x, y);
    CopyKeyed(one, one, {0, 0, 63, 8}, 1, 0, key, 255);
    ReferenceCopy(expected, expected, {0, 0, 63, 8}, 1, 0, key, 255);
    EXPECT_TRUE(SamePixels(one, expected));
  }
}

}  // namespace
}  // namespace mevok
