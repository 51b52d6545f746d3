#include <gtest/gtest.h>

#include "app/frame_loop.h"
#include "app/player.h"
#include "app/player_step.h"
#include "app/player_ui.h"
#include "app/screen_wiring.h"
#include "mini_kernel.h"
#include "resources/project.h"
#include "resources/resources_state.h"
#include "runtime/convert.h"
#include "runtime/host_services.h"
#include "runtime/runtime_state.h"

namespace mevok::test {
namespace {

class TManualClock : public TClock {
 public:
  double now = 1000;
  int slept = 0;
  double NowMs() override { return now; }
  void SleepMs(int ms) override { slept += ms; }
};

// A root process whose body counts frames in $frames and suspends each frame;
// $drawn counts the frames in which $_doDraw was 1.
class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TClassRecord* c = k.NewClass("RootBody", k.object);
    TValue* frames = GlobalCell("$frames");
    TValue* drawn = GlobalCell("$drawn");
    TValue* doDraw = GlobalCell("$_doDraw");
    *frames = TValue::Int(0);
    *drawn = TValue::Int(0);
    TNativeFunction* suspend = k.AddNative(k.object, "suspend", [](TValue*, int32_t, int32_t) {
      Suspend(gRuntime.interpreter.currentProcess);
    });
    TAsm body;
    auto top = body.NewLabel(), skip = body.NewLabel();
    body.Bind(top).GlobalRef(frames).PushInt(1).Op(Op_AddSubst).Op(Op_Pop);
    body.PushGlobal(doDraw).PushInt(1).Op(Op_EQ).Jump(Op_JumpZero, skip);
    body.GlobalRef(drawn).PushInt(1).Op(Op_AddSubst).Op(Op_Pop);
    body.Bind(skip).Op(Op_PushThis).NativeCall(0, suspend).Op(Op_Pop).Jump(Op_Jump, top);
    k.SetBody(c, body);
    gRuntime.collector.rootProcess = k.Spawn(c->NewInstance());
    gRuntime.host.runSnippet = [this](const std::string& s) { snippets.push_back(s); };
    gRuntime.host.appActive = [this] { return active; };
    gResources.switches = TPlayerSwitches();
  }
  void TearDown() override {
    gRuntime.collector.rootProcess = nullptr;
    gRuntime.host = THostServices();
    gResources.switches = TPlayerSwitches();
  }
  int Global(const char* name) { return ToInt(*GlobalCell(name)); }

  // Counts the loop's drawing passes.
  class TCountingScreen : public TFrameScreen {
   public:
    explicit TCountingScreen(int& draws) : draws_(draws) {}
    void Draw() override { ++draws_; }
    bool DrawingDisabled() const override { return false; }
    void FrameEnded() override {}

   private:
    int& draws_;
  };

  TMiniKernel k;
  TManualClock clock;
  int draws = 0;
  TCountingScreen screen{draws};
  bool active = true;
  std::vector<std::string> snippets;
};

// One step of the player, as a host that owns the loop calls it: held back for
// the loader's two seconds, then the frames due, and the time to the next one.
TEST_F(FrameLoopTest, AStepRunsWhatIsDueAndSaysWhenTheNextFrameIs) {
  TOptions options;
  options.headless = true;
  TScreenWiring screen(options);
  TPlayerUi ui;
  for (auto turnTime : {TPlayerStep::TTurnTime::Measured, TPlayerStep::TTurnTime::OnePeriod}) {
    *GlobalCell("$frames") = TValue::Int(0);
    TPlayerStep step(clock, screen, ui, turnTime);
    EXPECT_EQ(gPlayer.frameLoop, &step.Loop());
    clock.now += 1990;
    EXPECT_DOUBLE_EQ(step.Step(), 17);  // held: the loop's clock follows time
    EXPECT_FALSE(step.Released());
    EXPECT_EQ(Global("$frames"), 0);
    clock.now += 10;  // the hold is over; the loop's clock started 10 ms ago
    EXPECT_DOUBLE_EQ(step.Step(), 7);
    EXPECT_TRUE(step.Released());
    // A turn without frames counts as time: measured it took none, virtual
    // time makes every turn one period.
    const long held = turnTime == TPlayerStep::TTurnTime::OnePeriod ? 1 : 0;
    EXPECT_EQ(step.Periods(), held);
    clock.now += 7;
    EXPECT_DOUBLE_EQ(step.Step(), 17);
    EXPECT_EQ(Global("$frames"), 1);
    clock.now += 40;
    EXPECT_DOUBLE_EQ(step.Step(), 34 + 17 - 40);  // two frames ran, the next is due in 11 ms
    EXPECT_EQ(Global("$frames"), 3);
    EXPECT_EQ(step.Periods(), held + 3);
  }
  EXPECT_EQ(gPlayer.frameLoop, nullptr);
}

// A host that held the game back itself (the page's click to play) ends the
// hold: the first turn runs the game.
TEST_F(FrameLoopTest, AnEndedHoldRunsTheGameFromTheFirstStep) {
  TOptions options;
  options.headless = true;
  TScreenWiring screen(options);
  TPlayerUi ui;
  *GlobalCell("$frames") = TValue::Int(0);
  TPlayerStep step(clock, screen, ui, TPlayerStep::TTurnTime::Measured);
  step.EndHold();
  step.Step();
  EXPECT_TRUE(step.Released());
  clock.now += 17;
  step.Step();
  EXPECT_EQ(Global("$frames"), 1);
}

TEST_F(FrameLoopTest, FortyMillisecondsRunTwoFramesAndDrawTheSecond) {
  TFrameLoop loop(clock, &screen);
  loop.autoRun = true;
  double start = loop.nextFrameTime;
  clock.now += 40;
  EXPECT_FALSE(loop.Idle());
  EXPECT_EQ(Global("$frames"), 2);
  EXPECT_EQ(Global("$drawn"), 1);
  EXPECT_EQ(draws, 1);
  EXPECT_DOUBLE_EQ(loop.nextFrameTime, start + 34);
}

TEST_F(FrameLoopTest, AStallOfOneSecondRunsSevenFramesAndDropsTheRest) {
  TFrameLoop loop(clock, &screen);
  loop.autoRun = true;
  double start = loop.nextFrameTime;
  clock.now += 1000;
  loop.Idle();
  EXPECT_EQ(Global("$frames"), 7);
  EXPECT_EQ(loop.framesRun, 7);
  EXPECT_DOUBLE_EQ(loop.nextFrameTime, start + 58 * 17);
  // The dropped frames are not caught up: 14 ms of the stall are left over, so
  // 2 ms more do not make a frame due.
  clock.now += 2;
  loop.Idle();
  EXPECT_EQ(Global("$frames"), 7);
}

TEST_F(FrameLoopTest, NoFramesWhileAutoRunIsOffAndTheClockFollows) {
  TFrameLoop loop(clock, &screen);
  clock.now += 500;
  EXPECT_TRUE(loop.Idle());
  EXPECT_EQ(Global("$frames"), 0);
  EXPECT_DOUBLE_EQ(loop.nextFrameTime, clock.now);
  loop.autoRun = true;
  clock.now += 17;
  loop.Idle();
  EXPECT_EQ(Global("$frames"), 1);
}

TEST_F(FrameLoopTest, DeactivationPauseSendsPauseAndResumeOnceEach) {
  gResources.switches.pauseWhenInactive = true;
  TFrameLoop loop(clock, &screen);
  loop.autoRun = true;
  clock.now += 17;
  loop.Idle();
  active = false;
  for (int i = 0; i < 3; ++i) {
    clock.now += 300;
    EXPECT_TRUE(loop.Idle());
  }
  active = true;
  clock.now += 17;
  loop.Idle();
  clock.now += 17;
  loop.Idle();
  ASSERT_EQ(snippets.size(), 2u);
  EXPECT_EQ(snippets[0], "if($frameManager) $frameManager.doPause();");
  EXPECT_EQ(snippets[1], "if($frameManager) $frameManager.doPauseEnd();");
  // Only the frames while active ran: the paused time is not caught up.
  EXPECT_EQ(Global("$frames"), 3);
}

TEST_F(FrameLoopTest, ARuntimeErrorInTheRootProcessIsReportedOnceAndTheLoopGoesOn) {
  TClassRecord* c = k.NewClass("Failing", k.object);
  TAsm body;
  body.PushInt(1).PushInt(0).Op(Op_Div).Op(Op_Halt);
  k.SetBody(c, body);
  gRuntime.collector.rootProcess = k.Spawn(c->NewInstance());
  TFrameLoop loop(clock, &screen);
  loop.autoRun = true;
  for (int i = 0; i < 5; ++i) {
    clock.now += 17;
    loop.Idle();
  }
  ASSERT_EQ(k.reporter.errors.size(), 1u);
  EXPECT_EQ(k.reporter.errors[0].text, "Division by zero");
  EXPECT_TRUE(gRuntime.collector.rootProcess->halted);
  EXPECT_EQ(loop.framesRun, 5);
  EXPECT_EQ(draws, 5);
}


// A frame that stalls inside a burst: the frames left in the burst are dropped
// once the next call is due to run a whole burst anyway, so a stall is followed
// by at most frameLimit - 1 frames without drawing, and the clock keeps up.
// A stall too short to make a whole burst due leaves the burst as it is.
struct TStallCase {
  double stallMs;
  int frameLimit;
  int undrawnAfterStall;
  int framesInStalledCall;
};

class StallInsideABurst : public FrameLoopTest, public ::testing::WithParamInterface<TStallCase> {
 protected:
  static inline TManualClock* stalledClock = nullptr;
  static inline double stall = 0;
  static inline std::vector<int> doDraws;
  void SetUp() override {
    FrameLoopTest::SetUp();
    stalledClock = &clock;
    stall = GetParam().stallMs;
    doDraws.clear();
    TClassRecord* c = k.NewClass("StallingBody", k.object);
    TNativeFunction* frame = k.AddNative(k.object, "frame", [](TValue*, int32_t, int32_t) {
      doDraws.push_back(ToInt(*GlobalCell("$_doDraw")));
      // The first frame of the first burst stalls.
      if (doDraws.size() == 1) stalledClock->now += stall;
      Suspend(gRuntime.interpreter.currentProcess);
    });
    TAsm body;
    auto top = body.NewLabel();
    body.Bind(top).Op(Op_PushThis).NativeCall(0, frame).Op(Op_Pop).Jump(Op_Jump, top);
    k.SetBody(c, body);
    gRuntime.collector.rootProcess = k.Spawn(c->NewInstance());
  }
};

TEST_P(StallInsideABurst, DropsTheRestOfTheBurstOnlyWhenAWholeBurstIsDue) {
  const TStallCase& t = GetParam();
  TFrameLoop loop(clock, &screen);
  loop.autoRun = true;
  loop.frameLimit = t.frameLimit;
  double start = loop.nextFrameTime;
  clock.now += 3 * 17;  // a burst of three frames; its first one stalls
  loop.Idle();
  EXPECT_EQ(static_cast<int>(doDraws.size()), t.framesInStalledCall);
  for (int call = 0; call < 30; ++call) {
    loop.Idle();
    clock.now += 17;
  }
  int undrawn = 0;
  for (size_t i = 1; i < doDraws.size(); ++i) undrawn += doDraws[i] == 0;
  EXPECT_EQ(undrawn, t.undrawnAfterStall);
  // Nothing of the stall is caught up later: the frames run are the periods
  // that passed, less the dropped ones, and the next frame time is within a
  // period of now.
  EXPECT_LE(clock.now - loop.nextFrameTime, 17 + 17);
  EXPECT_GE(clock.now - loop.nextFrameTime, 0);
  EXPECT_GE(loop.nextFrameTime - start, t.stallMs);
}

INSTANTIATE_TEST_SUITE_P(FrameLoop, StallInsideABurst,
                         ::testing::Values(TStallCase{300, 7, 6, 1}, TStallCase{1000, 7, 6, 1},
                                           TStallCase{2000, 7, 6, 1}, TStallCase{1000, 3, 2, 1},
                                           TStallCase{2000, 3, 2, 1},
                                           // 40 ms make 2 frames due: the burst goes on.
                                           TStallCase{40, 7, 2, 3}),
                         [](const ::testing::TestParamInfo<TStallCase>& info) {
                           return std::to_string(static_cast<int>(info.param.stallMs)) + "msLimit" +
                                  std::to_string(info.param.frameLimit);
                         });

}  // namespace
}  // namespace mevok::test
