// TSurface: a picture in memory, a cairo ARGB32 image surface. Every drawing
// target and every image (pattern sheets, panels, the game screen) is one.
// Pixels are 0xAARRGGBB words; pictures loaded from files are opaque, and a
// pixel with alpha 0 is a transparent one.
#pragma once
#include <cairo.h>

#include <cstdint>

namespace mevok {

// Colour values of the scripts have red in the low byte.
inline uint32_t PixelOfColor(int32_t color) {
  uint32_t c = static_cast<uint32_t>(color);
  return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}
inline int32_t ColorOfPixel(uint32_t pixel) {
  return static_cast<int32_t>((pixel >> 16 & 0xFF) | (pixel & 0xFF00) | (pixel & 0xFF) << 16);
}

// Coordinate arithmetic wraps around in 32 bits, as the original's did,
// instead of overflowing: scripts may draw anywhere.
inline int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

struct TRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const TRect&) const = default;
};

class TSurface {
 public:
  // A width or height below 1 counts as 1: cairo has no empty pictures. One
  // too large for cairo (over 32767) throws ERuntimeError.
  TSurface(int width, int height);
  ~TSurface();
  TSurface(const TSurface&) = delete;
  TSurface& operator=(const TSurface&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  cairo_surface_t* Cairo() const { return surface_; }
  // Call after drawing through cairo, before touching pixels directly, and back.
  void Flush() const { cairo_surface_flush(surface_); }
  void MarkDirty() const { cairo_surface_mark_dirty(surface_); }

  uint32_t* Row(int y) { return reinterpret_cast<uint32_t*>(data_ + static_cast<long>(y) * stride_); }
  const uint32_t* Row(int y) const { return reinterpret_cast<const uint32_t*>(data_ + static_cast<long>(y) * stride_); }
  uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
  int Stride() const { return stride_; }

  // Fills a rectangle (right and bottom exclusive), clipped to the picture.
  void Fill(TRect r, uint32_t pixel);

 private:
  int width_, height_, stride_;
  cairo_surface_t* surface_;
  unsigned char* data_;
};

// A rectangle clipped to 0..width, 0..height; empty when it lies outside.
TRect ClipRect(TRect r, int width, int height);
// The same for a rectangle given by its corner and size, which may lie far
// outside 32 bits (a script's coordinates plus a size).
TRect ClipRect(int64_t left, int64_t top, int64_t width, int64_t height, int clipWidth, int clipHeight);

}  // namespace mevok
