// The game screen: the game area's size, the drawing surface, the sprite list,
// the page-loading white screen, the busy indicator and the drawing methods.
// DrawAll is one drawing pass; what shows the finished
// frame (a window, or nothing when headless) is the presenter.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "sprites.h"
#include "surface.h"

namespace mevok {

class TPresenter {
 public:
  virtual ~TPresenter() = default;
  // Shows the top-left width x height of the frame.
  virtual void Present(const TSurface& frame, int width, int height) = 0;
  // The game area changed size (Window._n_setSize, or the start-up layout).
  virtual void GameAreaResized(int width, int height) {}
  // The window's left and top on the display.
  virtual void MoveWindow(int x, int y) {}
  // The system pointer, in game coordinates; false when it cannot be read.
  virtual bool PointerPosition(int* x, int* y) { return false; }
  virtual void MovePointer(int x, int y) {}
  virtual void ShowPointer(bool visible) {}
  // Window pixels to game coordinates (the window's scale and margins).
  virtual void ToGame(int wx, int wy, int* gx, int* gy) const {
    *gx = wx;
    *gy = wy;
  }
};

// What the screen asks of the player that runs it (the player's context).
class TScreenHost {
 public:
  virtual ~TScreenHost() = default;
  // Whether the frame being computed is the one that will be drawn (the
  // frame loop's); drawing natives add sprites only then.
  virtual bool DrawingFrame() const = 0;
  // Whether the overlays have anything to draw over the finished frame.
  virtual bool OverlayShown() const = 0;
  // Draws them with cairo at game-area size, on a copy of the frame.
  virtual void DrawOverlay(cairo_t* cr, int width, int height) = 0;
};

class TScreen {
 public:
  TScreen();

  // The game area: client width and screen height (the client less the status bar).
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetGameSize(int width, int height);
  // Window._n_setSize: the follow flag, the new size, then the resize rules
  // (a following window writes $ScreenWidth/$ScreenHeight, otherwise the game
  // area is forced back to them).
  void SetSizeFromScript(int width, int height, bool follow);

  TSpriteList& Sprites() { return sprites_; }
  TSurface& Surface() { return *surface_; }

  // One drawing pass: clear (white while loading or without a page, else $bgcolor), draw the
  // sprites, present.
  void DrawAll();
  // Presents the last drawn frame again with the overlays as they are now (a
  // dialog opened or closed while the game is paused or frozen).
  void Present();
  // The frame as last presented: the game area with the overlays drawn over
  // it. What the window shows, --screenshot and F12 write.
  const TSurface& PresentedFrame() const;
  // The last presentation carried overlays.
  bool OverlaysPresented() const { return compositeShown_; }

  // The player running the screen: its overlays are drawn over each finished
  // frame on a copy (the game's own surface never holds them), and it says
  // which frame is drawn. Null (no player): no frame is drawn, and the frame
  // goes out as drawn.
  void SetHost(TScreenHost* host) { host_ = host; }
  TScreenHost* Host() const { return host_; }
  bool DrawingFrame() const { return host_ && host_->DrawingFrame(); }
  // The busy indicator while a page loads (forced) and at console prints.
  void BusyIndicator(bool force);
  void EndBusy() { busy_ = false; busySinceLoad_ = false; }

  bool loading = true;          // a page is loading: white screen, no pointer moves
  bool noPage = false;          // no page to show (its classes failed to compile, or a load failed): white
  bool started = false;         // the start-up sequence finished
  bool drawingDisabled = false; // a drawing operation failed; the loop skips drawing
  bool followScript = true;     // the window follows Window._n_setSize
  int drawMethod = 1;           // 1, 2, 3: methods A, B, C (they differ only in presentation)

  void SetPresenter(TPresenter* presenter) { presenter_ = presenter; }
  TPresenter* Presenter() const { return presenter_; }
  long passes = 0;
  int busyCounter() const { return busyCounter_; }

 private:
  int width_ = 560, height_ = 400;
  std::unique_ptr<TSurface> surface_;
  TSpriteList sprites_;
  TPresenter* presenter_ = nullptr;
  TScreenHost* host_ = nullptr;
  std::unique_ptr<TSurface> composite_;  // the frame with the overlays, when they were drawn
  bool compositeShown_ = false;
  bool busy_ = false, busySinceLoad_ = false;
  int busyCounter_ = 0;
};

TScreen& Screen();

// The pixels of $bgcolor; black when unset.
uint32_t BackgroundPixel();

}  // namespace mevok
