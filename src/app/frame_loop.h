// The frame loop: called whenever the event queue is empty, it works out how
// many frame periods have passed (at most the frame limit), runs the root
// process once per due frame with the step budget, draws only the last of
// them, mixes sound and carries out a page change scripts asked for. Time
// beyond the limit is dropped, never caught up: not even by the rest of a
// burst in which a frame stalled.
//
// What the loop asks of the window, the screen and the sound (input focus,
// design mode, the drawing pass, sound refresh, pause snippets, ...) are host
// services (runtime/host_services.h); only its clock is its own, so that tests
// and the headless player can drive it with a clock of their own.
#pragma once
#include <string>

#include "platform/clock.h"

namespace mevok {

// What the loop asks of the player's screen (app/screen_wiring.h).
class TFrameScreen {
 public:
  virtual ~TFrameScreen() = default;
  // The drawing pass: draws the sprite list and presents the frame.
  virtual void Draw() = 0;
  // Whether drawing is switched off (frames run, none is drawn).
  virtual bool DrawingDisabled() const = 0;
  // After each frame, and each period the game is paused: key presses from
  // then on belong to the next frame.
  virtual void FrameEnded() = 0;
};

class TFrameLoop {
 public:
  // Without a screen nothing is drawn.
  explicit TFrameLoop(TClock& clock, TFrameScreen* screen = nullptr);

  double nextFrameTime;
  int framePeriod = 17;
  int frameLimit = 7;
  bool autoRun = false;
  bool insideFrame = false;
  bool drawingFrame = false;
  bool errorSeen = false;
  bool paused = false;
  long framesRun = 0;
  long framesDrawn = 0;

  // One idle call; true means "done": wait for the next event.
  bool Idle();

 private:
  void RunFrames();
  bool FullBurstDue();
  TClock& clock_;
  TFrameScreen* screen_;
};

}  // namespace mevok
