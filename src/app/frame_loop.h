// The frame loop: called whenever the event queue is empty, it works out how
// many frame periods have passed (at most the frame limit), runs the root
// process once per due frame with the step budget, draws only the last of
// them, mixes sound and carries out a page change scripts asked for.
#pragma once
#include <functional>
#include <string>

namespace mevok {

// Where the loop reads time and sleeps; the headless player uses a virtual one.
class TClock {
 public:
  virtual ~TClock() = default;
  virtual double NowMs() = 0;
  virtual void SleepMs(int ms) = 0;
};

// What the loop drives; each hook may stay empty until its part exists.
struct TFrameHooks {
  std::function<bool()> appActive;       // the window has input focus
  std::function<bool()> designMode;
  std::function<bool()> drawingDisabled;
  std::function<void()> clearSprites;    // empty the sprite list before the drawn frame
  std::function<void()> draw;            // the drawing pass
  std::function<void()> mixSound;
  std::function<bool()> calibrationVisible;
  std::function<void()> refreshCalibration;
  std::function<bool()> pagePending;
  std::function<void()> loadPendingPage;
  std::function<void(const std::string&)> evalSnippet;
  std::function<void(const std::string&)> showLoader;  // after an escaped error, with the position caption
  std::function<void(const std::string&)> statistics;  // the statistics line, every call
};

class TFrameLoop {
 public:
  TFrameLoop(TClock& clock, TFrameHooks hooks);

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
  TClock& clock_;
  TFrameHooks hooks_;
};

// The loop the player runs; the System natives change its period and limit.
extern TFrameLoop* gFrameLoop;

}  // namespace mevok
