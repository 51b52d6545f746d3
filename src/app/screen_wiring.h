// Connects the screen, the patterns and the input devices to the frame loop,
// page loading and the reporter: the one place where the player's window (or
// its headless stand-in) is wired to the rest of the program.
#pragma once
#include <memory>
#include <string>

#include "frame_loop.h"
#include "options.h"

namespace mevok {

class TPlayerReporter;
class TSdlWindow;
class TInputReplay;

class TScreenWiring {
 public:
  explicit TScreenWiring(const TOptions& options);
  ~TScreenWiring();

  // SDL (joysticks always; video and the window unless headless) and the
  // --input replay; false with *error set when the window cannot open.
  bool Start(TPlayerReporter& reporter, std::string* error);
  // Before the kernel loads: the cpattern resource kind and the host hooks.
  void BeforeBoot();
  // After the kernel: its patterns numbered first.
  void AfterBoot();
  // The loop's screen services: the drawing pass and the drawing flag.
  void Install();
  // The loop being run and its clock, which the mouse's and the message
  // boxes' times follow (virtual when headless).
  void Attach(TFrameLoop* loop, TClock* clock);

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

  TSdlWindow* Window() const { return window_.get(); }

 private:
  const TOptions& options_;
  std::unique_ptr<TSdlWindow> window_;
  std::unique_ptr<TInputReplay> replay_;
  TFrameLoop* loop_ = nullptr;
  double lastSecond_ = 0, lastFifth_ = 0;
};

}  // namespace mevok
