/*
 * Runs a drawing pass over the game area and hands the finished frame to the presenter. DrawAll
 * clears, draws the sprites and calls Present, which puts the host's overlays on a separate copy,
 * so the drawing surface can be presented again without them. Which of the two surfaces counts as
 * the frame is settled anew at each presentation.
 */
#include "screen.h"

#include <cstring>

#include "runtime/convert.h"
#include "runtime/resource.h"

namespace mevok {

TScreen::TScreen() : surface_(std::make_unique<TSurface>(width_ + 50, height_ + 50)) {}

uint32_t BackgroundPixel() {
  TValue* cell = GlobalCell("$bgcolor");
  return PixelOfColor(cell ? ToInt(*cell) : 0);
}

void TScreen::SetGameSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  // The surface only grows, with a margin, so that small resizes are free.
  if (surface_->Width() < width_ || surface_->Height() < height_)
    surface_ = std::make_unique<TSurface>(width_ + 50, height_ + 50);
  if (presenter_) presenter_->GameAreaResized(width_, height_);
}

// A window that does not follow may change size twice: asked for 800 x 600 while the globals hold
// 640 x 480, it ends at 640 x 480. Globals that are missing or not positive leave the requested
// size in place.
void TScreen::SetSizeFromScript(int width, int height, bool follow) {
  followScript = follow;
  if (width != width_ || height != height_) SetGameSize(width, height);
  if (followScript) {
    SetGlobal("$ScreenWidth", TValue::Int(width_));
    SetGlobal("$ScreenHeight", TValue::Int(height_));
  } else {
    TValue* w = GlobalCell("$ScreenWidth");
    TValue* h = GlobalCell("$ScreenHeight");
    if (w && h && ToInt(*w) > 0 && ToInt(*h) > 0) SetGameSize(ToInt(*w), ToInt(*h));
  }
}

void TScreen::DrawAll() {
  ++passes;
  TRect client{0, 0, width_, height_};
  surface_->Fill(client, loading || noPage || !started ? 0xFFFFFFFFu : BackgroundPixel());
  sprites_.DrawAll(*surface_);
  Present();
}

void TScreen::Present() {
  compositeShown_ = host_ && host_->OverlayShown();
  if (compositeShown_) {
    if (!composite_ || composite_->Width() < width_ || composite_->Height() < height_)
      composite_ = std::make_unique<TSurface>(surface_->Width(), surface_->Height());
    surface_->Flush();
    // Copied row by row because the two surfaces can differ in width: the drawing surface may have
    // grown since the copy was made.
    for (int y = 0; y < height_; ++y) std::memcpy(composite_->Row(y), surface_->Row(y), static_cast<size_t>(width_) * 4);
    composite_->MarkDirty();
    cairo_t* cr = cairo_create(composite_->Cairo());
    cairo_rectangle(cr, 0, 0, width_, height_);
    cairo_clip(cr);
    host_->DrawOverlay(cr, width_, height_);
    cairo_destroy(cr);
    composite_->Flush();
  }
  if (presenter_) presenter_->Present(PresentedFrame(), width_, height_);
}

const TSurface& TScreen::PresentedFrame() const { return compositeShown_ ? *composite_ : *surface_; }

// A forced call arms the indicator; unforced calls draw nothing until then, and again nothing
// after EndBusy.
void TScreen::BusyIndicator(bool force) {
  if (force) busySinceLoad_ = true;
  if (!busySinceLoad_) return;
  busy_ = true;
  // Masking with 7 keeps the lowest bit, so the two colours go on alternating: 1001 becomes 1.
  if (++busyCounter_ > 1000) busyCounter_ &= 7;
  surface_->Fill({width_ - 24, height_ - 16, width_ - 8, height_ - 8},
                 PixelOfColor(busyCounter_ % 2 ? 1179409 : 4352));
  Present();
}

}  // namespace mevok
