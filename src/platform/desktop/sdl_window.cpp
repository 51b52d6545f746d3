/*
 * Opens the game window and shows each game frame in it, with an optional status bar and paused
 * mark. Open chooses the scale and renderer; Present then uploads the frame, and Layout works out
 * afresh where it lands on the drawable. The drawing and the pointer conversions share that
 * layout, so clicks match what is seen. A copy of the last frame and of what surrounds it lets
 * Present skip repeats, and an event watch invalidates that copy when the window changes.
 */
#include "sdl_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/text.h"
#include "runtime/msg.h"
#include "runtime/resource.h"
#include "runtime/sjis.h"
#include "runtime/text_encoding.h"

namespace mevok {

namespace {

// Whether the renderer draws through OpenGL that Mesa runs on the CPU (a
// display without a GPU: Xvfb, a virtual machine, a remote desktop): its
// threads cost far more than SDL's own software renderer for the same frame.
bool OpenGlInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  // The prefix matches SDL's OpenGL ES renderers too; with others, such as Direct3D, there is no
  // GL string to ask for.
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using TGetString = const unsigned char* (*)(unsigned int);
  // Fetched through SDL, so the program need not link to OpenGL itself. The renderer just created
  // has made its context current, which the call needs.
  auto getString = reinterpret_cast<TGetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER, of the current context
  if (!name) return false;
  const char* text = reinterpret_cast<const char*>(name);
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (std::strstr(text, soft)) return true;
  return false;
}

}  // namespace

// The watch goes first, since it holds this object's address. Textures go before their renderer,
// and the renderer before its window; the null checks cover an Open that failed halfway.
TSdlWindow::~TSdlWindow() {
  SDL_DelEventWatch(&TSdlWindow::WatchExposure, this);
  if (statusTexture_) SDL_DestroyTexture(statusTexture_);
  if (pausedTexture_) SDL_DestroyTexture(pausedTexture_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

// The tighter direction decides: a 320x240 game in 1536x864 gives min(4, 3) = 3. The result is at
// least 1, so a game larger than the space is cut off instead of shrunk to nothing.
int TSdlWindow::FitFactor(int availW, int availH) const {
  return std::max(1, std::min(availW / std::max(gameW_, 1), availH / std::max(gameH_, 1)));
}

bool TSdlWindow::Open(const TWindowOptions& options, int width, int height, std::string* error) {
  options_ = options;
  statusBarVisible_ = kHasStatusBar && options.statusBar && !options.fullScreen;
  gameW_ = width;
  gameH_ = height;
  SDL_Rect display{0, 0, width, height};
  // The usable bounds leave out taskbars and docks. If both calls fail, the display keeps the
  // game's own size and the fitted factor becomes 1.
  if (SDL_GetDisplayUsableBounds(0, &display) != 0) SDL_GetDisplayBounds(0, &display);
  if (options.scale > 0)
    factor_ = options.scale;
  else if (options.fullScreen)
    factor_ = FitFactor(display.w, display.h);
  else
    factor_ = FitFactor(display.w * 4 / 5, display.h * 4 / 5);
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
  if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  caption_ = options.caption;
  // Sizes here are window points, not pixels. On a high-DPI display the drawable can be larger,
  // and Layout finds its own factor for it.
  window_ = SDL_CreateWindow(caption_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * factor_,
                             height * factor_ + (statusBarVisible_ ? kStatusBarPoints : 0), flags);
  if (!window_) {
    *error = SDL_GetError();
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_ && OpenGlInSoftware(renderer_)) {
    // A window can have only one renderer, so this one must go before the software one is created.
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (!renderer_) {
    // SDL's software renderer into the window's own surface, which must then
    // be the display's framebuffer, not a texture of another renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    *error = SDL_GetError();
    return false;
  }
  // Added only once a renderer exists; the destructor's removal does no harm if Open returned
  // earlier.
  SDL_AddEventWatch(&TSdlWindow::WatchExposure, this);
  // The game size is already stored, so it is the missing texture that makes this call do its
  // work.
  GameAreaResized(width, height);
  // The comma expression sets *error only when the texture is missing, and then yields false.
  return texture_ != nullptr || (*error = SDL_GetError(), false);
}

void TSdlWindow::GameAreaResized(int width, int height) {
  if (!renderer_) return;
  bool changed = width != gameW_ || height != gameH_ || !texture_;
  gameW_ = width;
  gameH_ = height;
  // An unchanged size stops here, which also leaves a window the user has resized by hand as it
  // is.
  if (!changed) return;
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  // Filling can stretch by fractions, which linear filtering smooths; whole factors keep hard
  // pixel edges.
  if (texture_) SDL_SetTextureScaleMode(texture_, options_.fill ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  FitWindowToGame();
}

void TSdlWindow::FitWindowToGame() {
#ifdef __EMSCRIPTEN__
  return;  // in the browser the window is the page's canvas; the page sizes it
#endif
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) return;
  // Uses the factor from Open, so a new game size also undoes a resize by hand.
  SDL_SetWindowSize(window_, gameW_ * factor_, gameH_ * factor_ + (statusBarVisible_ ? kStatusBarPoints : 0));
}

void TSdlWindow::FollowSize(int width, int height) {
  if (!window_ || width <= 0 || height <= 0) return;
  int shownW = 0, shownH = 0;
  SDL_GetWindowSize(window_, &shownW, &shownH);
  // Asking for the size only when it differs keeps a call on each display frame from causing
  // needless resizes.
  if (width != shownW || height != shownH) SDL_SetWindowSize(window_, width, height);
}

void TSdlWindow::SetStatusBarVisible(bool visible) {
  if (!kHasStatusBar || visible == statusBarVisible_) return;
  statusBarVisible_ = visible;
  FitWindowToGame();
}

int TSdlWindow::StatusBarPixels(const TLayout& l) const {
  if (!statusBarVisible_ || options_.fullScreen) return 0;
  // Adding 0.5 rounds to the nearest pixel: 20 points at 1.25 pixels each make 25.
  return static_cast<int>(kStatusBarPoints * l.pixelsPerPoint + 0.5);
}

void TSdlWindow::DrawStatusBar(const TLayout& l) {
  const int h = StatusBarPixels(l);
  if (h <= 0 || l.drawW <= 0) return;
  // The surface and its texture are kept between frames and replaced together when the bar's pixel
  // size changes.
  if (!statusFrame_ || statusFrame_->Width() != l.drawW || statusFrame_->Height() != h) {
    statusFrame_ = std::make_unique<TSurface>(l.drawW, h);
    if (statusTexture_) SDL_DestroyTexture(statusTexture_);
    statusTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, l.drawW, h);
  }
  if (!statusTexture_) return;
  cairo_t* cr = cairo_create(statusFrame_->Cairo());
  const double ppp = l.pixelsPerPoint;
  cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
  cairo_paint(cr);
  cairo_set_line_width(cr, 1);
  UseFace(cr, TFontStyle{}, 12 * ppp);
  // Three panels of 50 points; the last one takes the rest of the width.
  for (int i = 0; i < 3; ++i) {
    // At one pixel per point the panels span 2 to 48, 52 to 98, and 102 to two pixels short of the
    // right edge.
    double left = i * 50 * ppp + 2, right = i < 2 ? (i + 1) * 50 * ppp - 2 : l.drawW - 2;
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
    cairo_rectangle(cr, left + 0.5, 2.5, right - left - 1, h - 5);
    cairo_stroke(cr);
    cairo_save(cr);
    // The clip keeps a long text inside its panel's border; the restore lifts it before the next
    // panel.
    cairo_rectangle(cr, left + 1, 3, right - left - 2, h - 6);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, left + 4 * ppp, h - 6 * ppp);
    cairo_show_text(cr, status_[i].c_str());
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  // Cairo may hold back drawing, so the surface is flushed before its pixels are read.
  statusFrame_->Flush();
  SDL_UpdateTexture(statusTexture_, nullptr, statusFrame_->Row(0), statusFrame_->Stride());
  SDL_Rect at{0, l.drawH - h, l.drawW, h};
  SDL_RenderCopy(renderer_, statusTexture_, nullptr, &at);
}

void TSdlWindow::DrawPausedMark(const TLayout& l) {
  const double ppp = l.pixelsPerPoint;
  int w = static_cast<int>(kPausedMarkPoints[0] * ppp), h = static_cast<int>(kPausedMarkPoints[1] * ppp);
  // Leaves the mark out when the game area is too small: at one pixel per point it is 56x18 and
  // needs at least 64x26.
  if (w <= 0 || h <= 0 || w + 8 > l.dest.w || h + 8 > l.dest.h) return;
  // The mark's content does not change while paused, so it is drawn once per pixel size and then
  // reused.
  if (!pausedTexture_ || pausedW_ != w || pausedH_ != h) {
    if (pausedTexture_) SDL_DestroyTexture(pausedTexture_);
    pausedTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!pausedTexture_) return;
    pausedW_ = w, pausedH_ = h;
    TSurface mark(w, h);
    cairo_t* cr = cairo_create(mark.Cairo());
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_paint(cr);
    UseFace(cr, TFontStyle{.bold = true}, 12 * ppp);
    std::string text = ScriptTextToUtf8(Msg("Paused"));
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Centres the text by its advance width; the baseline sits 5 points above the bottom.
    cairo_move_to(cr, (w - e.x_advance) / 2, h - 5 * ppp);
    cairo_show_text(cr, text.c_str());
    cairo_destroy(cr);
    mark.Flush();
    SDL_UpdateTexture(pausedTexture_, nullptr, mark.Row(0), mark.Stride());
  }
  int margin = static_cast<int>(4 * ppp);
  SDL_Rect at{l.dest.x + l.dest.w - w - margin, l.dest.y + margin, w, h};
  SDL_RenderCopy(renderer_, pausedTexture_, nullptr, &at);
}

// Computed anew on each call from the current window, so no stored copy can go stale after a
// resize or a move to another display.
TSdlWindow::TLayout TSdlWindow::Layout() const {
  TLayout l;
  SDL_GetRendererOutputSize(renderer_, &l.drawW, &l.drawH);
  int winW = 1, winH = 1;
  SDL_GetWindowSize(window_, &winW, &winH);
  l.pixelsPerPoint = winW > 0 ? static_cast<double>(l.drawW) / winW : 1;
  const int bar = StatusBarPixels(l);
  const int availH = std::max(l.drawH - bar, 1);
  if (options_.fill) {
    l.dest = {0, 0, l.drawW, availH};
    return l;
  }
  // The largest whole factor that fits: the one the window opened with, the
  // display's pixels per point included, and a new one after a hand resize.
  int f = FitFactor(l.drawW, availH);
  // Centres the game above the bar: 320x240 on a 1000x700 drawable with a 20-pixel bar gets factor
  // 2 and lands at 180, 100 with size 640x480.
  l.dest = {(l.drawW - gameW_ * f) / 2, (availH - gameH_ * f) / 2, gameW_ * f, gameH_ * f};
  return l;
}

// SDL calls this as an event is queued, before the main loop takes it. The window id check ignores
// other windows, and SDL does not use a watch's return value.
int TSdlWindow::WatchExposure(void* self, SDL_Event* e) {
  auto* w = static_cast<TSdlWindow*>(self);
  if (e->type == SDL_WINDOWEVENT && w->window_ && e->window.windowID == SDL_GetWindowID(w->window_))
    w->shown_.valid = false;  // exposed, resized, restored...: the next frame is drawn whatever it holds
  return 1;
}

// Compares the cheap fields first and the pixels last. Whatever else comes to affect the picture
// must be added both here and in KeepShown, or its change would stay unseen until the frame
// differs.
bool TSdlWindow::SameAsShown(const TSurface& frame, int width, int height, const TLayout& l) const {
  if (!shown_.valid || shown_.width != width || shown_.height != height || shown_.drawW != l.drawW ||
      shown_.drawH != l.drawH || shown_.background != BackgroundPixel() || shown_.barVisible != statusBarVisible_ ||
      shown_.pausedMark != pausedMark_)
    return false;
  for (int i = 0; i < 3; ++i)
    if (shown_.status[i] != status_[i]) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  // Goes row by row because the surface's rows may be padded, while the kept copy is packed at
  // four bytes a pixel.
  for (int y = 0; y < height; ++y)
    if (std::memcmp(frame.Row(y), shown_.pixels.data() + y * rowBytes, rowBytes) != 0) return false;
  return true;
}

void TSdlWindow::KeepShown(const TSurface& frame, int width, int height, const TLayout& l) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  shown_.pixels.resize(rowBytes * height);
  for (int y = 0; y < height; ++y) std::memcpy(shown_.pixels.data() + y * rowBytes, frame.Row(y), rowBytes);
  shown_.width = width;
  shown_.height = height;
  shown_.drawW = l.drawW;
  shown_.drawH = l.drawH;
  shown_.background = BackgroundPixel();
  shown_.barVisible = statusBarVisible_;
  shown_.pausedMark = pausedMark_;
  for (int i = 0; i < 3; ++i) shown_.status[i] = status_[i];
  shown_.valid = true;
}

void TSdlWindow::Present(const TSurface& frame, int width, int height) {
  if (!renderer_) return;
  // Must come before Layout, since it changes the game size, the texture and perhaps the window.
  if (width != gameW_ || height != gameH_) GameAreaResized(width, height);
  frame.Flush();
  // A frame like the one on screen is not sent again: with a software
  // renderer, scaling and sending it is most of a frame's cost.
  TLayout layout = Layout();
  if (SameAsShown(frame, width, height, layout)) return;
  // Marked as shown before the drawing starts, so an exposure reported meanwhile still clears the
  // mark and forces the next frame out.
  KeepShown(frame, width, height, layout);
  SDL_UpdateTexture(texture_, nullptr, frame.Row(0), frame.Stride());
  uint32_t bg = BackgroundPixel();
  SDL_SetRenderDrawColor(renderer_, bg >> 16 & 0xFF, bg >> 8 & 0xFF, bg & 0xFF, 255);
  // Clears the whole drawable, so the margins take the background colour and nothing of an older
  // layout remains.
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &layout.dest);
  if (pausedMark_) DrawPausedMark(layout);
  DrawStatusBar(layout);
  SDL_RenderPresent(renderer_);
}

// Points outside the game area give results below 0 or beyond its size; they are not clamped.
// Rounding down matters at the left edge: with the area at 180 and factor 2, window x 179 gives
// -1, where plain truncation would give 0.
void TSdlWindow::ToGame(int wx, int wy, int* gx, int* gy) const {
  TLayout l = Layout();
  double px = wx * l.pixelsPerPoint, py = wy * l.pixelsPerPoint;
  double sx = l.dest.w > 0 ? static_cast<double>(l.dest.w) / gameW_ : 1;
  double sy = l.dest.h > 0 ? static_cast<double>(l.dest.h) / gameH_ : 1;
  *gx = static_cast<int>(std::floor((px - l.dest.x) / sx));
  *gy = static_cast<int>(std::floor((py - l.dest.y) / sy));
}

// Gives the top-left corner of the game pixel: with the same area, game x 10 lands on 180 + 20 =
// 200.
void TSdlWindow::ToWindow(int gx, int gy, int* wx, int* wy) const {
  TLayout l = Layout();
  double sx = l.dest.w > 0 ? static_cast<double>(l.dest.w) / gameW_ : 1;
  double sy = l.dest.h > 0 ? static_cast<double>(l.dest.h) / gameH_ : 1;
  *wx = static_cast<int>((l.dest.x + gx * sx) / l.pixelsPerPoint);
  *wy = static_cast<int>((l.dest.y + gy * sy) / l.pixelsPerPoint);
}

void TSdlWindow::MoveWindow(int x, int y) {
  int cx, cy;
  SDL_GetWindowPosition(window_, &cx, &cy);
  if (cx != x || cy != y) SDL_SetWindowPosition(window_, x, y);
}

// Works from the global pointer position, so it also answers when the pointer is outside the
// window.
bool TSdlWindow::PointerPosition(int* x, int* y) {
  int mx, my, wx, wy;
  SDL_GetGlobalMouseState(&mx, &my);
  SDL_GetWindowPosition(window_, &wx, &wy);
  ToGame(mx - wx, my - wy, x, y);
  return true;
}

void TSdlWindow::MovePointer(int x, int y) {
  TLayout l = Layout();
  double f = l.dest.w / static_cast<double>(std::max(gameW_, 1));
  // Aims at the middle of the game pixel, so that rounding does not slip into its neighbour: x 10
  // at factor 2 and offset 180 goes to 201, which ToGame turns back into 10.
  SDL_WarpMouseInWindow(window_, static_cast<int>((l.dest.x + (x + 0.5) * f) / l.pixelsPerPoint),
                        static_cast<int>((l.dest.y + (y + 0.5) * f) / l.pixelsPerPoint));
}

void TSdlWindow::ShowPointer(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void TSdlWindow::SetCaption(const std::string& utf8) {
  caption_ = utf8;
  if (window_) SDL_SetWindowTitle(window_, caption_.c_str());
}

void TSdlWindow::SetStatusText(int panel, const std::string& utf8) {
  // Other panel numbers are ignored. The new text appears with the next Present, where SameAsShown
  // notices the difference.
  if (panel >= 0 && panel < 3) status_[panel] = utf8;
}

}  // namespace mevok
