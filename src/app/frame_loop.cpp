#include "frame_loop.h"

#include "resources/project.h"
#include "runtime/collector.h"
#include "runtime/host_services.h"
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

TFrameLoop::TFrameLoop(TClock& clock) : clock_(clock) {
  nextFrameTime = clock_.NowMs();
}

bool TFrameLoop::Idle() {
  if (Ask(gHost.calibrationVisible, false)) {
    if (gHost.refreshCalibration) gHost.refreshCalibration();
    return false;
  }
  bool active = Ask(gHost.appActive, true);
  bool design = Ask(gHost.designMode, false);
  bool done;
  if (!autoRun || debuggerStop || !gRootProcess || insideFrame || (gSwitches.pauseWhenInactive && !active)) {
    // Idle: the clock follows real time, so nothing is caught up afterwards.
    nextFrameTime = clock_.NowMs();
    if (!insideFrame && gHost.frameEnded) gHost.frameEnded();
    if (!design && !paused) {
      paused = true;
      if (gHost.runSnippet) gHost.runSnippet("if($frameManager) $frameManager.doPause();");
      if (gHost.draw) gHost.draw();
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
      if (gInterpreter.currentProcess && gInterpreter.currentProcess->point[1]) caption = std::to_string(gInterpreter.currentProcess->point[1]);
      if (gHost.showLoader) gHost.showLoader(caption);
    }
    insideFrame = false;
    done = false;
  }
  if (ProjectManager().HasPendingPage()) ProjectManager().LoadPendingPage();
  return done;
}

void TFrameLoop::RunFrames() {
  bool design = Ask(gHost.designMode, false);
  if (paused && !design) {
    paused = false;
    if (gHost.runSnippet) gHost.runSnippet("if($frameManager) $frameManager.doPauseEnd();");
    if (gHost.draw) gHost.draw();
  }
  gInterpreter.preempted = false;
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
      if (gHost.clearSprites) gHost.clearSprites();
    } else {
      SetGlobal("$_doDraw", TValue::Int(0));
    }
    if (gRootProcess) Run(gRootProcess, kStepBudget);
    if (gHost.frameEnded) gHost.frameEnded();
    ++framesRun;
    drewLast = drawingFrame;
    if (ProjectManager().HasPendingPage()) break;
    if (k > 1 && FullBurstDue()) break;
  }
  drawingFrame = false;
  if (!errorSeen && gHost.soundRefresh) gHost.soundRefresh();
  if (!Ask(gHost.appActive, true)) clock_.SleepMs(100);
  clock_.SleepMs(gSwitches.sleepTime);
  if (drewLast && !Ask(gHost.drawingDisabled, false)) {
    ++framesDrawn;
    if (gHost.draw) gHost.draw();
  }
  if (gHost.statistics) gHost.statistics(StatisticsLine());
}

// A frame that stalled (a slow disk, a window drag, a breakpoint) can leave so
// much time behind that the next call runs a whole burst of `frameLimit`
// frames anyway; the frames left in this burst would only add to it, so they
// are dropped with the rest of the stalled time.
bool TFrameLoop::FullBurstDue() {
  return clock_.NowMs() - nextFrameTime >= static_cast<double>(frameLimit) * framePeriod;
}

}  // namespace mevok
