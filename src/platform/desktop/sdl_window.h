// The game window: an SDL window showing the game area through one streaming
// texture, scaled by a whole factor with sharp pixels and centred on margins
// of $bgcolor (or stretched over the whole window with the fill scale). On a
// display whose OpenGL runs on the CPU, SDL's software renderer draws into
// the window's own surface; a frame like the one shown is not sent again.
// High-DPI displays get their real pixel size. Window pixels map back to game
// coordinates through the same factor and offsets.
#pragma once
#include <SDL.h>
#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/screen.h"

namespace mevok {

struct TWindowOptions {
  bool fullScreen = false;
  int scale = 0;      // 0: the largest whole factor that fits the display
  bool fill = false;  // stretch over the window
  std::string caption = "Mevok System";
  bool statusBar = true;
};

class TSdlWindow : public TPresenter {
 public:
  ~TSdlWindow() override;
  // Opens the window for a game area of width x height; false with *error set.
  bool Open(const TWindowOptions& options, int width, int height, std::string* error);

  void Present(const TSurface& frame, int width, int height) override;
  void GameAreaResized(int width, int height) override;
  void MoveWindow(int x, int y) override;
  bool PointerPosition(int* x, int* y) override;
  void MovePointer(int x, int y) override;
  void ShowPointer(bool visible) override;

  // Window pixels (SDL's window coordinates) to game coordinates, and back.
  void ToGame(int wx, int wy, int* gx, int* gy) const override;
  void ToWindow(int gx, int gy, int* wx, int* wy) const;
  void SetCaption(const std::string& utf8);
  // The status bar below the game area: three panels of text (UTF-8). Showing
  // or hiding it keeps the game area and grows or shrinks the window. The
  // browser's window is a page that may be hardly taller than the game: there
  // it has no status bar (its lines are on the console as well).
#ifdef __EMSCRIPTEN__
  static constexpr bool kHasStatusBar = false;
#else
  static constexpr bool kHasStatusBar = true;
#endif
  void SetStatusText(int panel, const std::string& utf8);
  void SetStatusBarVisible(bool visible);
  // Gives the window this size when it has another (the web page sizes its
  // canvas itself; the window follows it each display frame).
  void FollowSize(int width, int height);
  bool StatusBarVisible() const { return statusBarVisible_; }
  static constexpr int kStatusBarPoints = 20;
  // A small "Paused" mark at the game area's top-right corner while the game
  // is paused. Only the window shows it: the presented frame (screenshots)
  // stays the game's.
  void SetPausedMark(bool shown) { pausedMark_ = shown; }
  bool PausedMark() const { return pausedMark_; }
  static constexpr int kPausedMarkPoints[2] = {56, 18};  // width, height

  SDL_Window* Window() const { return window_; }
  int Factor() const { return factor_; }

 private:
  struct TLayout {
    int drawW = 0, drawH = 0;  // drawable pixels
    SDL_Rect dest{};           // the game area on the drawable
    double pixelsPerPoint = 1;
  };
  TLayout Layout() const;
  int FitFactor(int availW, int availH) const;
  int StatusBarPixels(const TLayout& l) const;
  void DrawStatusBar(const TLayout& l);
  void DrawPausedMark(const TLayout& l);
  void FitWindowToGame();
  // What the window shows now, so that the same frame is not presented twice.
  struct TShown {
    bool valid = false;
    int width = 0, height = 0, drawW = 0, drawH = 0;
    uint32_t background = 0;
    bool barVisible = false;
    bool pausedMark = false;
    std::string status[3];
    std::vector<uint8_t> pixels;
  };
  bool SameAsShown(const TSurface& frame, int width, int height, const TLayout& l) const;
  void KeepShown(const TSurface& frame, int width, int height, const TLayout& l);
  static int WatchExposure(void* self, SDL_Event* e);
  TShown shown_;

  TWindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int gameW_ = 0, gameH_ = 0;
  int factor_ = 1;
  std::string caption_;
  std::string status_[3];
  bool statusBarVisible_ = true;
  std::unique_ptr<TSurface> statusFrame_;
  SDL_Texture* statusTexture_ = nullptr;
  bool pausedMark_ = false;
  SDL_Texture* pausedTexture_ = nullptr;
  int pausedW_ = 0, pausedH_ = 0;  // the texture's pixels
};

}  // namespace mevok
