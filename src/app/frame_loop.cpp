#include "frame_loop.h"

#include "resources/project.h"
#include "resources/resources_state.h"
#include "runtime/collector.h"
#include "runtime/interpreter.h"
#include "runtime/msg.h"
#include "runtime/process.h"
#include "runtime/report.h"
#include "runtime/resource.h"
#include "runtime/runtime_state.h"

namespace mevok {

namespace {
// A hook that is not set yields the given default, so the loop also works with few host services
// filled in.
template <class F>
bool Ask(const F& hook, bool otherwise) {
  return hook ? hook() : otherwise;
}
}  // namespace

TFrameLoop::TFrameLoop(TClock& clock, TFrameScreen* screen) : clock_(clock), screen_(screen) {
  nextFrameTime = clock_.NowMs();
}

bool TFrameLoop::Idle() {
  bool active = Ask(gRuntime.host.appActive, true);
  bool design = Ask(gRuntime.host.designMode, false);
  bool done;
  if (!autoRun || !gRuntime.collector.rootProcess || insideFrame || (gResources.switches.pauseWhenInactive && !active)) {
    // Idle: the clock follows real time, so nothing is caught up afterwards.
    nextFrameTime = clock_.NowMs();
    if (!insideFrame && screen_) screen_->FrameEnded();
    if (!design && !paused) {
      paused = true;
      if (gRuntime.host.runSnippet) gRuntime.host.runSnippet("if($frameManager) $frameManager.doPause();");
      if (screen_) screen_->Draw();
    }
    done = true;
  } else {
    insideFrame = true;
    try {
      RunFrames();
    } catch (const std::exception& e) {
      errorSeen = true;
      ErrorReport(Msg("Runtim Error:") + e.what(), {}, true);
    }
    insideFrame = false;
    done = false;
  }
  if (gResources.project.HasPendingPage()) gResources.project.LoadPendingPage();
  return done;
}

void TFrameLoop::RunFrames() {
  bool design = Ask(gRuntime.host.designMode, false);
  if (paused && !design) {
    paused = false;
    if (gRuntime.host.runSnippet) gRuntime.host.runSnippet("if($frameManager) $frameManager.doPauseEnd();");
    if (screen_) screen_->Draw();
  }
  gRuntime.interpreter.preempted = false;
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
      if (gRuntime.host.clearSprites) gRuntime.host.clearSprites();
    } else {
      SetGlobal("$_doDraw", TValue::Int(0));
    }
    if (gRuntime.collector.rootProcess) Run(gRuntime.collector.rootProcess, kStepBudget);
    if (screen_) screen_->FrameEnded();
    ++framesRun;
    drewLast = drawingFrame;
    if (gResources.project.HasPendingPage()) break;
    if (k > 1 && FullBurstDue()) break;
  }
  drawingFrame = false;
  if (!errorSeen && gRuntime.host.soundRefresh) gRuntime.host.soundRefresh();
  if (!Ask(gRuntime.host.appActive, true)) clock_.SleepMs(100);
  clock_.SleepMs(gResources.switches.sleepTime);
  if (drewLast && !(screen_ && screen_->DrawingDisabled())) {
    ++framesDrawn;
    if (screen_) screen_->Draw();
  }
}

// A frame that stalled (a slow disk, a window drag, a breakpoint) can leave so
// much time behind that the next call runs a whole burst of `frameLimit`
// frames anyway; the frames left in this burst would only add to it, so they
// are dropped with the rest of the stalled time.
bool TFrameLoop::FullBurstDue() {
  return clock_.NowMs() - nextFrameTime >= static_cast<double>(frameLimit) * framePeriod;
}

}  // namespace mevok
