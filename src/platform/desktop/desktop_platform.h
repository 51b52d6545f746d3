// The desktop backend: SDL2 for the window, its events, the clock, typed text,
// the clipboard and joysticks. A headless run never starts SDL: nothing here
// touches the library before the first call that needs it.
#pragma once
#include <memory>
#include <string>

#include "platform/platform.h"
#include "sdl_window.h"

namespace mevok {

class TDesktopPlatform : public TPlatform {
 public:
  TDesktopPlatform();
  ~TDesktopPlatform() override;

  // SDL's joysticks and events, for a run with a window (a headless run reads
  // no joystick); a failure is said on standard error and the run goes on.
  static void StartJoysticks();
  // Video and the window for a game area of width x height; false with
  // *error set when there is no display or the window cannot open.
  bool OpenWindow(const TWindowOptions& options, int width, int height, std::string* error);
  TSdlWindow* Window() const { return window_.get(); }
  // Without a window: joysticks plugged in or out are noticed, the other
  // events dropped.
  static void PumpWithoutWindow();
  // The window's position on the desktop; 0, 0 without one.
  void WindowPosition(int* x, int* y) const;

  double NowMs() override;
  void SleepMs(int ms) override;
  bool PollEvent(TInputEvent* event) override;
  void WaitForEvent(int ms) override;
  void RequestQuit() override;
  void StartTextInput(int x, int y, int width, int height) override;
  void StopTextInput() override;
  std::string ClipboardText() override;
  void SetClipboardText(const std::string& utf8) override;

 private:
  std::unique_ptr<TSdlWindow> window_;
  uint64_t frequency_ = 0;  // read at the first NowMs
};

}  // namespace mevok
