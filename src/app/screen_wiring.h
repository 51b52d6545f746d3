// Connects the screen, the patterns and the input devices to the frame loop,
// page loading and the reporter: the one place where the player's window (or
// its headless stand-in) is wired to the rest of the program.
#pragma once
#include <memory>
#include <string>

#include "frame_loop.h"
#include "options.h"
#include "platform/desktop/desktop_platform.h"
#include "platform/headless/headless_platform.h"

namespace mevok {

class TPlayerReporter;
class TInputReplay;

class TScreenWiring : public TFrameScreen {
 public:
  explicit TScreenWiring(const TOptions& options);
  ~TScreenWiring() override;

  // SDL (joysticks always; video and the window unless headless) and the
  // --input replay; false with *error set when the window cannot open.
  bool Start(TPlayerReporter& reporter, std::string* error);
  // Before the kernel loads: the cpattern resource kind and the host hooks.
  void BeforeBoot();
  // After the kernel: its patterns numbered first.
  void AfterBoot();
  // The screen runs: the drawing pass may present from now on.
  void Install();
  // The frame loop's drawing pass and drawing flag.
  void Draw() override;
  bool DrawingDisabled() const override;
  void FrameEnded() override;
  // The loop being run and its clock, which the mouse's times follow
  // (virtual when headless).
  void Attach(TFrameLoop* loop, TClock* clock);
  // Whether the frame the loop computes is the drawn one; true while no loop
  // runs (start-up).
  bool DrawingFrame() const;
  // Design mode's single step: one run of the root process, then a drawing pass.
  void DesignStep();
  // One idle call of the loop (a drag runs the game on).
  void RunFrameLoop();

  // Events of the window, then the replayed ones due by the frame to run next.
  void DeliverEvents(long nextFrame);
  bool QuitRequested() const;
  // The timers of the window: once a second a redraw, every 200 ms while a page loads.
  void Tick(double nowMs);
  void SetCaption(const std::string& caption);
  // Shows or hides the status bar and remembers it (cookie "statusBar").
  void SetStatusBar(bool visible);
  // $windowX and $windowY from the window (0, 0 headless).
  void PublishWindowPosition();
  // Writes --screenshot, when asked for; false after reporting a failure.
  bool Finish();

  // After a turn of the loop: when it drew nothing (paused, frozen), the last
  // frame is presented again if an overlay is shown or was, so a dialog or
  // menu appears and goes while the game stands still.
  void EndTurn();
  // Window pixels to game-area pixels (the same headless).
  void WindowToGame(int* x, int* y) const;
  // SDL text input on over the given game-area rectangle (the input method's
  // candidate window goes there), or off. Nothing headless.
  void StartTextInput(int x, int y, int width, int height);
  void StopTextInput();
  // The window's "Paused" mark, shown at once over the last frame; nothing
  // headless (the presented frame never holds it).
  void SetPausedMark(bool shown);
  // The status bar's wide panel; headless the text is only kept.
  void SetStatusText(const std::string& utf8);
  const std::string& StatusText() const { return statusText_; }
  // The presented frame as PNG: what --screenshot writes.
  bool WriteFrame(const std::string& path) const;
  // Drawing method 1, 2 or 3 (A, B, C), as the menu or a script chose it.
  void SetDrawingMethod(int method);
  int DrawingMethod() const;

  TSdlWindow* Window() const { return desktop_.Window(); }
  // The backend the run goes through: the desktop's, or the headless one.
  TPlatform& Platform();
  THeadlessPlatform& Headless() { return headless_; }

 private:
  const TOptions& options_;
  // The desktop backend serves every run with its joysticks, and the window
  // run with everything else.
  TDesktopPlatform desktop_;
  THeadlessPlatform headless_;
  std::unique_ptr<TInputReplay> replay_;
  TFrameLoop* loop_ = nullptr;
  double lastSecond_ = 0, lastFifth_ = 0;
  long passesAtTurn_ = 0;
  bool noPageDrawn_ = false;  // the white screen of the no-page state was drawn
  std::string statusText_;
};

}  // namespace mevok
