/*
 * Draws pictures, lines and polygons onto a TSurface by two routes. The copies and DrawLine clip
 * first and write pixel rows directly, so they flush the surface before touching its memory and
 * mark it dirty afterwards. DrawTransformed and the inside of FillPolygon go through a cairo
 * context made for the one call. FillPolygon uses both in turn: cairo fills, then DrawLine traces
 * the edges.
 */
#include "blit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace mevok {

namespace {
// Pictures are opaque or fully transparent, so the top bit of alpha decides:
// a select the compiler turns into vector blends.
inline uint32_t Over(uint32_t src, uint32_t dst) {
  // The arithmetic shift copies the top bit into all 32: alpha 0xFF gives a mask of ones and takes
  // src, alpha 0 gives zero and keeps dst.
  uint32_t keep = static_cast<uint32_t>(static_cast<int32_t>(src) >> 31);
  return (src & keep) | (dst & ~keep);
}
}  // namespace

void BlitTransparent(TSurface& dst, const TSurface& src, int x, int y, bool mirrored) {
  const int w = src.Width(), h = src.Height();
  TRect r = ClipRect(x, y, w, h, dst.Width(), dst.Height());
  if (r.Width() <= 0 || r.Height() <= 0) return;
  dst.Flush();
  const int n = r.Width();
  for (int dy = r.top; dy < r.bottom; ++dy) {
    uint32_t* __restrict d = dst.Row(dy) + r.left;
    if (!mirrored) {
      const uint32_t* __restrict s = src.Row(dy - y) + (r.left - x);
      for (int i = 0; i < n; ++i) d[i] = Over(s[i], d[i]);
    } else {
      // Starts at the mirror image of the first visible column and walks left. With w = 10, x = -3
      // and r.left = 0 it starts at source column 6, as columns 9 to 7 fall off the left edge.
      const uint32_t* s = src.Row(dy - y) + (w - 1 - (r.left - x));
      for (int i = 0; i < n; ++i) d[i] = Over(s[-i], d[i]);
    }
  }
  dst.MarkDirty();
}

namespace {
inline uint32_t Blend(uint32_t over, uint32_t under, int alpha) {
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    int a = static_cast<int>(over >> shift & 0xFF), b = static_cast<int>(under >> shift & 0xFF);
    // Adding 127 rounds to nearest: 200 over 100 at alpha 128 is (25600 + 12700 + 127) / 255 =
    // 150. The result's own alpha is 255 whatever the inputs had.
    out |= static_cast<uint32_t>((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
  }
  return out;
}
}  // namespace

void CopyKeyed(TSurface& dst, const TSurface& src, TRect from, int x, int y, std::optional<uint32_t> key, int alpha) {
  if (alpha <= 0) return;
  from = ClipRect(from, src.Width(), src.Height());
  TRect r = ClipRect(x, y, from.Width(), from.Height(), dst.Width(), dst.Height());
  if (r.Width() <= 0 || r.Height() <= 0) return;
  src.Flush();
  dst.Flush();
  if (alpha >= 255) {
    // Opaque copies are a select per pixel, written so that the compiler
    // makes vector loops of them (source and target may be one picture).
    const int n = r.Width();
    // The key is compared by colour alone, so its top byte has no effect.
    const uint32_t keyRgb = key ? *key & 0xFFFFFFu : 0;
    for (int dy = r.top; dy < r.bottom; ++dy) {
      const uint32_t* s = src.Row(from.top + dy - y) + from.left + (r.left - x);
      // Not __restrict as in BlitTransparent, because both pointers may lead into the same
      // picture.
      uint32_t* d = dst.Row(dy) + r.left;
      if (key) {
        for (int i = 0; i < n; ++i) {
          const uint32_t p = s[i];
          d[i] = (p & 0xFFFFFFu) == keyRgb || !(p >> 24) ? d[i] : p;
        }
      } else {
        for (int i = 0; i < n; ++i) d[i] = s[i] >> 24 ? s[i] : d[i];
      }
    }
    dst.MarkDirty();
    return;
  }
  for (int dy = r.top; dy < r.bottom; ++dy) {
    const uint32_t* s = src.Row(from.top + dy - y) + from.left;
    uint32_t* d = dst.Row(dy);
    for (int dx = r.left; dx < r.right; ++dx) {
      // s is not advanced by r.left here, so dx - x is the column within `from`: with x = -4,
      // target column 0 reads column 4.
      uint32_t p = s[dx - x];
      if ((key && (p & 0xFFFFFFu) == (*key & 0xFFFFFFu)) || !(p >> 24)) continue;
      d[dx] = Blend(p, d[dx], alpha);
    }
  }
  dst.MarkDirty();
}

int TurnOfDegrees(int degrees) {
  // C++ remainders keep the sign, so negatives are folded by hand: -90 becomes 270, then 192 of
  // 256. The outer % 360 turns the 360 that -360 yields into 0.
  int a = degrees >= 0 ? degrees % 360 : (360 - (-(degrees % 360))) % 360;
  return a * 256 / 360;
}

void DrawTransformed(TSurface& dst, const TSurface& src, double cx, double cy, int width, int height, int turn256,
                     int alpha) {
  if (alpha <= 0 || width == 0 || height == 0) return;
  cairo_t* cr = cairo_create(dst.Cairo());
  // Cairo applies these to the picture last to first: its centre goes to the origin, then it is
  // scaled, turned, and moved to (cx, cy).
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, turn256 * (2 * M_PI / 256));
  cairo_scale(cr, static_cast<double>(width) / src.Width(), static_cast<double>(height) / src.Height());
  cairo_translate(cr, -src.Width() / 2.0, -src.Height() / 2.0);
  cairo_set_source_surface(cr, src.Cairo(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_NONE);
  if (alpha >= 255)
    cairo_paint(cr);
  else
    cairo_paint_with_alpha(cr, alpha / 255.0);
  cairo_destroy(cr);
}

void DrawLine(TSurface& dst, int ix1, int iy1, int ix2, int iy2, uint32_t pixel) {
  // 64 bits keep the differences and the doubled error from overflowing for far-apart int
  // coordinates.
  int64_t x1 = ix1, y1 = iy1;
  const int64_t x2 = ix2, y2 = iy2;
  const int64_t dx = std::llabs(x2 - x1), dy = -std::llabs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  // Bresenham's error term, with dy held negative so that one loop serves every slope. From (0, 0)
  // to (2, 1) it starts at 1 and draws (0, 0) and (1, 1), then stops on reaching the end point.
  int64_t err = dx + dy;
  dst.Flush();
  // Long lines far off the picture end early once they cannot come back.
  for (long steps = 0; (x1 != x2 || y1 != y2) && steps < 1L << 20; ++steps) {
    if (x1 >= 0 && y1 >= 0 && x1 < dst.Width() && y1 < dst.Height()) dst.Row(y1)[x1] = pixel;
    int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
  dst.MarkDirty();
}

void FillPolygon(TSurface& dst, const int32_t* xy, int count, uint32_t pixel) {
  if (count < 1) return;
  cairo_t* cr = cairo_create(dst.Cairo());
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgb(cr, (pixel >> 16 & 0xFF) / 255.0, (pixel >> 8 & 0xFF) / 255.0, (pixel & 0xFF) / 255.0);
  // The 0.5 moves each point from a pixel's corner to its centre.
  cairo_move_to(cr, xy[0] + 0.5, xy[1] + 0.5);
  for (int i = 1; i < count; ++i) cairo_line_to(cr, xy[2 * i] + 0.5, xy[2 * i + 1] + 0.5);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_destroy(cr);
  // The outline, as the pen draws it, closes the figure.
  for (int i = 0; i < count; ++i) {
    // The last point joins back to the first. Each line leaves out its end point, which the next
    // one draws as its start.
    int j = (i + 1) % count;
    DrawLine(dst, xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1], pixel);
  }
  // With a single point the line above has no length and draws nothing, so this sets its pixel.
  if (xy[0] >= 0 && xy[1] >= 0 && xy[0] < dst.Width() && xy[1] < dst.Height()) dst.Fill({xy[0], xy[1], xy[0] + 1, xy[1] + 1}, pixel);
}

}  // namespace mevok
