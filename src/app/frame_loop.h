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

namespace mevok {

// Where the loop reads time and sleeps; the headless player uses a virtual one.
class TClock {
 public:
  virtual ~TClock() = default;
  virtual double NowMs() = 0;
  virtual void SleepMs(int ms) = 0;
};

class TFrameLoop {
 public:
  explicit TFrameLoop(TClock& clock);

  double nextFrameTime;
  int framePeriod = 17;
  int frameLimit = 7;
  bool autoRun = false;
  bool debuggerStop = false;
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
};

// The loop the player runs; the System natives change its period and limit.
extern TFrameLoop* gFrameLoop;

}  // namespace mevok
