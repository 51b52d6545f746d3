#include "frame_loop.h"

#include "resources/project.h"
#include "runtime/collector.h"
#include "runtime/interpreter.h"
#include "runtime/msg.h"
#include "runtime/process.h"
#include "runtime/report.h"
#include "runtime/resource.h"
#include "runtime/stats.h"

namespace mevok {

TFrameLoop* gFrameLoop = nullptr;

namespace {
template <class F>
bool Ask(const F& hook, bool otherwise) {
  return hook ? hook() : otherwise;
}
}  // namespace

TFrameLoop::TFrameLoop(TClock& clock, TFrameHooks hooks) : clock_(clock), hooks_(std::move(hooks)) {
  nextFrameTime = clock_.NowMs();
}

bool TFrameLoop::Idle() {
  if (Ask(hooks_.calibrationVisible, false)) {
    if (hooks_.refreshCalibration) hooks_.refreshCalibration();
    return false;
  }
  bool active = Ask(hooks_.appActive, true);
  bool design = Ask(hooks_.designMode, false);
  bool done;
  if (!autoRun || debuggerStop || !gRootProcess || insideFrame || (gSwitches.pauseWhenInactive && !active)) {
    // Idle: the clock follows real time, so nothing is caught up afterwards.
    nextFrameTime = clock_.NowMs();
    if (!design && !paused) {
      paused = true;
      if (hooks_.evalSnippet) hooks_.evalSnippet("if($frameManager) $frameManager.doPause();");
      if (hooks_.draw) hooks_.draw();
    }
    done = true;
  } else {
    insideFrame = true;
    try {
      RunFrames();
    } catch (const std::exception& e) {
      errorSeen = true;
      ErrorReport(Msg("Runtim Error:") + e.what(), {}, true);
      std::string caption;
      if (gCurrentProcess && gCurrentProcess->point[1]) caption = std::to_string(gCurrentProcess->point[1]);
      if (hooks_.showLoader) hooks_.showLoader(caption);
    }
    insideFrame = false;
    done = false;
  }
  if (Ask(hooks_.pagePending, false) && hooks_.loadPendingPage) hooks_.loadPendingPage();
  return done;
}

void TFrameLoop::RunFrames() {
  bool design = Ask(hooks_.designMode, false);
  if (paused && !design) {
    paused = false;
    if (hooks_.evalSnippet) hooks_.evalSnippet("if($frameManager) $frameManager.doPauseEnd();");
    if (hooks_.draw) hooks_.draw();
  }
  gPreempted = false;
  double now = clock_.NowMs();
  long n = static_cast<long>((now - nextFrameTime) / framePeriod);
  if (n < 0) n = 0;
  nextFrameTime += static_cast<double>(n) * framePeriod;
  // Frames beyond the limit are dropped, not caught up later.
  if (n > frameLimit) n = frameLimit;
  bool drewLast = false;
  for (long k = n; k >= 1; --k) {
    drawingFrame = k == 1;
    if (drawingFrame) {
      SetGlobal("$_doDraw", TValue::Int(1));
      if (hooks_.clearSprites) hooks_.clearSprites();
    } else {
      SetGlobal("$_doDraw", TValue::Int(0));
    }
    if (gRootProcess) Run(gRootProcess, kStepBudget);
    ++framesRun;
    drewLast = drawingFrame;
    if (Ask(hooks_.pagePending, false)) break;
  }
  drawingFrame = false;
  if (!errorSeen && hooks_.mixSound) hooks_.mixSound();
  if (!Ask(hooks_.appActive, true)) clock_.SleepMs(100);
  clock_.SleepMs(gSwitches.sleepTime);
  if (drewLast && !Ask(hooks_.drawingDisabled, false)) {
    ++framesDrawn;
    if (hooks_.draw) hooks_.draw();
  }
  if (hooks_.statistics) hooks_.statistics(StatisticsLine());
}

}  // namespace mevok
