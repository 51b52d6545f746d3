// Input events as a window delivers them, and a game frame to draw overlays on:
// the dialogs are fed and drawn exactly as in the player, without a window.
#pragma once
#include <cairo.h>
#include <gtest/gtest.h>

#include <string>

#include "host/dialogs/overlay.h"
#include "platform/input_event.h"
#include "platform/key_codes.h"

namespace mevok::test {

inline TInputEvent KeyEvent(int key, bool down = true, uint8_t modifiers = 0, bool repeat = false) {
  TInputEvent e;
  e.kind = down ? TEventKind::KeyDown : TEventKind::KeyUp;
  e.key = e.symbol = key;
  e.modifiers = modifiers;
  e.repeat = repeat;
  return e;
}

inline TInputEvent TextEvent(const std::string& utf8) {
  TInputEvent e;
  e.kind = TEventKind::Text;
  e.text = utf8;
  return e;
}

inline TInputEvent EditingEvent(const std::string& utf8) {
  TInputEvent e;
  e.kind = TEventKind::Composition;
  e.text = utf8;
  return e;
}

inline TInputEvent ButtonEvent(int x, int y, bool down, TMouseButton button = TMouseButton::Left) {
  TInputEvent e;
  e.kind = down ? TEventKind::MouseDown : TEventKind::MouseUp;
  e.button = button;
  e.x = x;
  e.y = y;
  return e;
}

inline TInputEvent MotionEvent(int x, int y, uint8_t held = 0) {
  TInputEvent e;
  e.kind = TEventKind::MouseMove;
  e.x = x;
  e.y = y;
  e.held = held;
  return e;
}

// The centre of a rectangle.
inline int MidX(const TOverlayRect& r) { return r.x + r.w / 2; }
inline int MidY(const TOverlayRect& r) { return r.y + r.h / 2; }

// A game frame of the default size, filled with one colour, to draw on.
class TFrame {
 public:
  static constexpr int kWidth = 560, kHeight = 400;
  explicit TFrame(uint32_t fill = 0xFF000000) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cr_ = cairo_create(surface_);
    cairo_set_source_rgb(cr_, ((fill >> 16) & 255) / 255.0, ((fill >> 8) & 255) / 255.0, (fill & 255) / 255.0);
    cairo_paint(cr_);
  }
  ~TFrame() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  cairo_t* Cr() { return cr_; }

  uint32_t Pixel(int x, int y) {
    cairo_surface_flush(surface_);
    auto* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    return reinterpret_cast<uint32_t*>(row)[x] & 0xFFFFFF;
  }
  // Pixels in the rectangle darker than `threshold` in every channel: text ink
  // on a light dialog.
  int DarkPixels(const TOverlayRect& r, uint32_t threshold = 0x60) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) {
        uint32_t p = Pixel(x, y);
        if (((p >> 16) & 255) < threshold && ((p >> 8) & 255) < threshold && (p & 255) < threshold) ++n;
      }
    return n;
  }
  // Pixels in the rectangle that differ from `colour`.
  int PixelsOtherThan(const TOverlayRect& r, uint32_t colour) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) n += Pixel(x, y) != (colour & 0xFFFFFF);
    return n;
  }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

}  // namespace mevok::test
