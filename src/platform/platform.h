// What the player asks of the machine it runs on, beside presenting a frame
// (TPresenter, graphics/screen.h) and the sound device (TAudioDevice,
// audio_device.h): time and sleep, the input events, waiting for them,
// ending the run, typed text and the clipboard.
//
// One backend per folder below this one: desktop/ (SDL2), headless/ (the
// virtual clock, no window). A backend for another host adds a folder and a
// class deriving from TPlatform; app/ picks one at start-up. What the machine
// does beside the window (opening an address, the user's folders) is the
// same for every run of a build and is needed without a window too: that is
// the machine's shell, shell.h.
#pragma once
#include <string>

#include "clock.h"
#include "input_event.h"

namespace mevok {

class TPlatform : public TClock {
 public:
  // The next event that arrived, false when none is waiting.
  virtual bool PollEvent(TInputEvent* event) = 0;
  // Returns when an event arrives or after `ms` milliseconds.
  virtual void WaitForEvent(int ms) = 0;
  // The window's close box: a Quit event comes next.
  virtual void RequestQuit() = 0;
  // Typed text over a rectangle of window pixels (an input method shows its
  // candidates there), or none.
  virtual void StartTextInput(int x, int y, int width, int height) = 0;
  virtual void StopTextInput() = 0;
  // The clipboard's text (UTF-8), empty when it holds none; and putting text there.
  virtual std::string ClipboardText() = 0;
  virtual void SetClipboardText(const std::string& utf8) = 0;
};

}  // namespace mevok
