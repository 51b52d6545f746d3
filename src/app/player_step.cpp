#include "player_step.h"

#include "compiler/compiler_state.h"

#include "player.h"
#include "player_ui.h"
#include "screen_wiring.h"

namespace mevok {

namespace {

// How long the loader window holds the game back after start-up.
constexpr double kLoaderHoldMs = 2000;

}  // namespace

TPlayerStep::TPlayerStep(TClock& clock, TScreenWiring& screen, const TPlayerUi& ui, TTurnTime turnTime)
    : clock_(clock), screen_(screen), ui_(ui), turnTime_(turnTime), loop_(clock, &screen), started_(clock.NowMs()),
      holdMs_(kLoaderHoldMs) {
  // The System natives tune this loop, the screen draws for it.
  gPlayer.frameLoop = &loop_;
  screen_.Attach(&loop_, &clock_);
}

TPlayerStep::~TPlayerStep() {
  gPlayer.frameLoop = nullptr;
  screen_.Attach(nullptr, nullptr);
}

double TPlayerStep::Step() {
  double now = clock_.NowMs();
  // The hold ends once; a pause (F3) after it stays.
  if (!released_ && now - started_ >= holdMs_) {
    released_ = loop_.autoRun = true;
    lastTurn_ = now;
  }
  screen_.DeliverEvents(released_ ? count_.Periods() + 1 : 0);
  long before = loop_.framesRun;
  // Under the menu or the about box the game stands still, and the loop's
  // clock follows time so that nothing is caught up afterwards.
  if (ui_.overlays.FreezesGame())
    loop_.nextFrameTime = clock_.NowMs();
  else
    loop_.Idle();
  // The snippets run up to the first frame are kept for the next start.
  if (loop_.framesDrawn > 0) gCompiler.snippets.EndStartUp();
  screen_.EndTurn();
  screen_.Tick(clock_.NowMs());
  if (released_) {
    double at = clock_.NowMs();
    double elapsed = turnTime_ == TTurnTime::OnePeriod ? loop_.framePeriod : at - lastTurn_;
    count_.Turn(elapsed, loop_.framesRun - before, loop_.framePeriod);
    lastTurn_ = at;
  }
  return loop_.nextFrameTime + loop_.framePeriod - clock_.NowMs();
}

}  // namespace mevok
