// The pixel operations sprites are drawn with. Plain copies are hand-written
// loops (the drawing pass spends most of its time in them); scaled and
// rotated ones go through cairo with nearest-pixel sampling.
#pragma once
#include <cstdint>
#include <optional>

#include "surface.h"

namespace mevok {

// Copies the picture with its top-left corner at (x, y), skipping transparent
// (alpha 0) pixels; mirrored flips it left to right.
void BlitTransparent(TSurface& dst, const TSurface& src, int x, int y, bool mirrored);

// Copies the rectangle `from` of src to (x, y) of dst, skipping pixels equal
// to key (when given) and blending with opacity alpha / 255 below 255.
void CopyKeyed(TSurface& dst, const TSurface& src, TRect from, int x, int y, std::optional<uint32_t> key, int alpha);

// Draws the picture scaled to width x height (a negative width mirrors it),
// rotated clockwise by turn256 256ths of a turn about its centre, the centre at
// (cx, cy), with opacity alpha / 255 and transparent pixels skipped.
void DrawTransformed(TSurface& dst, const TSurface& src, double cx, double cy, int width, int height, int turn256,
                     int alpha);

// A line from (x1, y1) to (x2, y2), the end point itself not drawn.
void DrawLine(TSurface& dst, int x1, int y1, int x2, int y2, uint32_t pixel);

// A filled polygon with its outline.
void FillPolygon(TSurface& dst, const int32_t* xy, int count, uint32_t pixel);

// The angle in whole degrees as 256ths of a turn, after reducing it to 0..359.
int TurnOfDegrees(int degrees);

}  // namespace mevok
