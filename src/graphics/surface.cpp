/*
 * Creates and frees the cairo image behind a picture, clips rectangles to its size, and fills
 * areas by writing straight into the pixel memory whose address and stride the constructor stored.
 */
#include "surface.h"

#include <algorithm>
#include <string>

#include "runtime/errors.h"

namespace mevok {

TSurface::TSurface(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    std::string why = cairo_status_to_string(cairo_surface_status(surface_));
    // The destructor does not run when a constructor throws, so the surface is released here.
    cairo_surface_destroy(surface_);
    throw ERuntimeError("cannot make a picture of " + std::to_string(width_) + " x " + std::to_string(height_) +
                        ": " + why);
  }
  data_ = cairo_image_surface_get_data(surface_);
  stride_ = cairo_image_surface_get_stride(surface_);
}

TSurface::~TSurface() { cairo_surface_destroy(surface_); }

TRect ClipRect(TRect r, int width, int height) {
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, width);
  r.bottom = std::min(r.bottom, height);
  // Beyond the right edge the sides cross: 120 to 150 in a width of 100 becomes 120 to 100, then
  // the empty 120 to 120.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

TRect ClipRect(int64_t left, int64_t top, int64_t width, int64_t height, int clipWidth, int clipHeight) {
  // Clamped before narrowing, as a cut-off 64-bit value could land inside the picture.
  auto clamp = [](int64_t v, int limit) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, limit)); };
  TRect r{clamp(left, clipWidth), clamp(top, clipHeight), clamp(left + width, clipWidth), clamp(top + height, clipHeight)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

void TSurface::Fill(TRect r, uint32_t pixel) {
  // Row checks no bounds, so clipping must come first.
  r = ClipRect(r, width_, height_);
  Flush();
  for (int y = r.top; y < r.bottom; ++y) std::fill(Row(y) + r.left, Row(y) + r.right, pixel);
  MarkDirty();
}

}  // namespace mevok
