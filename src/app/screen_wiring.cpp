/*
 * Joins the game's screen and input to the window and the frame loop. In each turn
 * TPlayerStep::Step calls DeliverEvents, lets the loop run its frames unless an overlay freezes
 * the game, then calls EndTurn and Tick. Input goes from the window and the replay into
 * InputEvents(), while frames leave through Screen() and the presenter that Start sets. Without a
 * window, methods such as SetCaption and StartTextInput do nothing, so callers need no headless
 * case of their own.
 */
#include "screen_wiring.h"

#include <cstdio>

#include "compiler/snippet.h"
#include "graphics/graphics_natives.h"
#include "graphics/image_file.h"
#include "graphics/input_events.h"
#include "graphics/joystick.h"
#include "graphics/keyboard.h"
#include "graphics/mouse.h"
#include "graphics/pattern_resource.h"
#include "graphics/screen.h"
#include "host/cookies.h"
#include "platform/headless/input_replay.h"
#include "player_reporter.h"
#include "resources/page.h"
#include "runtime/collector.h"
#include "runtime/convert.h"
#include "runtime/interpreter.h"
#include "runtime/msg.h"
#include "runtime/natives.h"
#include "runtime/process.h"
#include "runtime/report.h"
#include "runtime/resource.h"
#include "runtime/runtime_state.h"

namespace mevok {

// Only a reference to the options is kept, so they must outlive this object.
TScreenWiring::TScreenWiring(const TOptions& options) : options_(options) {}
TScreenWiring::~TScreenWiring() {
  // The window goes with this object.
  if (Window() && Screen().Presenter() == Window()) Screen().SetPresenter(nullptr);
}

TPlatform& TScreenWiring::Platform() {
  if (options_.headless) return headless_;
  return desktop_;
}

bool TScreenWiring::Start(TPlayerReporter& reporter, std::string* error) {
  reporter.busyIndicator = true;
  // Headless, nothing comes from devices: the replay file is the only input.
  if (!options_.headless) TDesktopPlatform::StartJoysticks();
  // Problems in the replay file are printed but do not stop the start; replay_ stays set with
  // whatever was loaded.
  if (!options_.input.empty()) {
    replay_ = std::make_unique<TInputReplay>();
    std::vector<std::string> problems;
    replay_->Load(options_.input, &problems);
    for (const std::string& p : problems) std::fprintf(stderr, "mevok: %s: %s\n", options_.input.c_str(), p.c_str());
  }
  if (options_.headless) return true;
  TWindowOptions w;
  w.fullScreen = options_.fullScreen;
  w.scale = options_.scale;
  w.fill = options_.scaleFill;
  // The window opens with the bar already as the cookie asks, by the same rule as in
  // TAppCommands::LoadSettings: only "0" hides it.
  w.statusBar = GetCookie("statusBar") != "0";
  if (!desktop_.OpenWindow(w, Screen().Width(), Screen().Height(), error)) return false;
  // The window shows the frames and maps its pointer events to the game's.
  Screen().SetPresenter(desktop_.Window());
  // The player's reports go to the error screen (TPlayerUi) from now on.
  reporter.headless = false;
  return true;
}

// The hooks capture nothing and look up the screen and input when called, so they do not depend on
// this object's lifetime.
void TScreenWiring::BeforeBoot() {
  gRuntime.host.keyDown = [](int vk) { return Keyboard().IsDown(vk); };
  gRuntime.host.keyPressed = [](int vk) { return Keyboard().WentDown(vk); };
  gRuntime.host.appActive = [] { return InputEvents().active; };
  gRuntime.host.clearSprites = [] { Screen().Sprites().Clear(); };
  gRuntime.host.loadPatterns = [] { return CutBackToKernelPatterns(); };
  gRuntime.host.loadingIndicator = [](bool busy) {
    if (busy) {
      // While this is set, Tick redraws the window every 200 ms.
      Screen().loading = true;
      Screen().BusyIndicator(true);
    } else {
      Screen().loading = false;
      Screen().EndBusy();
      // A page's own $screenWidth and $screenHeight start empty: they tell
      // the game area's size until a script sets another.
      for (auto [name, size] : {std::pair{"$ScreenWidth", Screen().Width()}, std::pair{"$ScreenHeight", Screen().Height()}})
        if (TValue* cell = GlobalCell(name); cell && ToInt(*cell) == 0) SetGlobal(name, TValue::Int(size));
    }
  };
  gRuntime.host.noPageState = [](bool noPage) { Screen().noPage = noPage; };
}

bool TScreenWiring::DrawingFrame() const { return !loop_ || loop_->drawingFrame; }

// Needs an attached loop and a root process, otherwise nothing happens. Sprites are cleared first
// so that those of the step before do not remain beside the new ones. Run gets a single budget
// here, whereas RunScript repeats it until the process halts.
void TScreenWiring::DesignStep() {
  if (!loop_ || !gRuntime.collector.rootProcess) return;
  loop_->drawingFrame = true;
  Screen().Sprites().Clear();
  Run(gRuntime.collector.rootProcess, kStepBudget);
  loop_->drawingFrame = false;
  Screen().DrawAll();
}

void TScreenWiring::RunFrameLoop() {
  if (loop_) loop_->Idle();
}

// A failure while noting the patterns is reported and the start goes on, so the two size variables
// are set either way.
void TScreenWiring::AfterBoot() {
  try {
    NoteKernelPatterns();
  } catch (const std::exception& e) {
    ErrorReport(e.what(), {}, true);
  }
  SetGlobal("$ScreenWidth", TValue::Int(Screen().Width()));
  SetGlobal("$ScreenHeight", TValue::Int(Screen().Height()));
}

// Until this flag is set, EndTurn and SetPausedMark present nothing.
void TScreenWiring::Install() { Screen().started = true; }

void TScreenWiring::Draw() {
  // A frame that cannot be drawn (no memory for a surface) stops drawing
  // until the once-a-second redraw tries again; the game goes on.
  try {
    Screen().DrawAll();
  } catch (const std::exception& e) {
    Screen().drawingDisabled = true;
    ConsolePrint(Msg("Runtim Error:") + e.what());
  }
}

bool TScreenWiring::DrawingDisabled() const { return Screen().drawingDisabled; }

void TScreenWiring::FrameEnded() { Keyboard().EndFrame(); }

void TScreenWiring::DeliverEvents(long nextFrame) {
  if (Window()) {
    // The window's queue is emptied before the replay's events are taken, so within a turn
    // replayed input is handled last.
    TInputEvent event;
    while (desktop_.PollEvent(&event)) InputEvents().Handle(event);
  } else if (!options_.headless) {
    TDesktopPlatform::PumpWithoutWindow();
  }
  // Step passes 0 during the loader's hold and Periods() + 1 after it: with 41 periods counted,
  // events due by 42 are taken.
  if (replay_)
    for (const TInputEvent& e : replay_->Take(nextFrame)) InputEvents().Handle(e);
}

// The loop is a member of TPlayerStep, whose destructor passes nulls here so that no pointer to it
// remains. With a null loop, RunFrameLoop and DesignStep do nothing.
void TScreenWiring::Attach(TFrameLoop* loop, TClock* clock) {
  loop_ = loop;
  Mouse().clock = clock;
}

bool TScreenWiring::QuitRequested() const { return InputEvents().quitRequested; }

void TScreenWiring::Tick(double nowMs) {
  // The timer restarts from the current time, so a late turn causes one redraw and no catching up:
  // after 1000, a call at 3500 redraws once and the next is due at 4500.
  if (nowMs - lastSecond_ >= 1000) {
    lastSecond_ = nowMs;
    // Cleared without a window too, so a headless run also tries drawing again.
    Screen().drawingDisabled = false;
    if (Window()) {
      TValue* seamless = GlobalCell("$_seamLessLoad");
      if (!(seamless && Truth(*seamless))) Screen().DrawAll();
    }
  }
  if (nowMs - lastFifth_ >= 200) {
    lastFifth_ = nowMs;
    if (Screen().loading && Window()) Screen().DrawAll();
  }
}

void TScreenWiring::SetStatusBar(bool visible) {
  // Without a window the cookie keeps its value as well.
  if (!Window()) return;
  Window()->SetStatusBarVisible(visible);
  SetCookie("statusBar", visible ? "1" : "0");
}

void TScreenWiring::PublishWindowPosition() {
  int x = 0, y = 0;
  desktop_.WindowPosition(&x, &y);
  SetGlobal("$windowX", TValue::Int(x));
  SetGlobal("$windowY", TValue::Int(y));
}

void TScreenWiring::SetCaption(const std::string& caption) {
  if (Window()) Window()->SetCaption(caption);
}

void TScreenWiring::EndTurn() {
  TScreen& screen = Screen();
  // The pass counter tells whether this turn drew: 12 at the end of the last turn and 13 now means
  // it did.
  bool drew = screen.passes != passesAtTurn_;
  // Without a page nothing may draw (at start-up the loop draws no pause
  // frame): the white screen is drawn once.
  if (!screen.noPage) {
    // Having a page resets the mark, so the white screen is drawn again the next time there is
    // none.
    noPageDrawn_ = false;
  } else if (!drew && !noPageDrawn_ && screen.started) {
    screen.DrawAll();
    drew = true;
  }
  if (screen.noPage && drew) noPageDrawn_ = true;
  // Taken after the DrawAll above, so that its pass is not mistaken for a drawing of the next
  // turn.
  passesAtTurn_ = screen.passes;
  if (drew || !screen.started) return;
  // The first test covers an overlay that was in the last presented picture and may have closed
  // since, the second the host's own overlay.
  if (screen.OverlaysPresented() || (screen.Host() && screen.Host()->OverlayShown())) screen.Present();
}

void TScreenWiring::WindowToGame(int* x, int* y) const {
  if (Window()) Window()->ToGame(*x, *y, x, y);
}

void TScreenWiring::StartTextInput(int x, int y, int width, int height) {
  if (!Window()) return;
  int left, top, right, bottom;
  // Both corners are converted, not the size, so the window's scale applies to the size too. At
  // scale 2 with no offset, 100 by 16 at (10, 20) becomes corners (20, 40) and (220, 72), thus 200
  // by 32.
  Window()->ToWindow(x, y, &left, &top);
  Window()->ToWindow(x + width, y + height, &right, &bottom);
  desktop_.StartTextInput(left, top, right - left, bottom - top);
}

void TScreenWiring::StopTextInput() {
  desktop_.StopTextInput();
}

void TScreenWiring::SetPausedMark(bool shown) {
  // An unchanged mark returns early and saves presenting the frame again.
  if (!Window() || Window()->PausedMark() == shown) return;
  Window()->SetPausedMark(shown);
  if (Screen().started) Screen().Present();
}

void TScreenWiring::SetStatusText(const std::string& utf8) {
  statusText_ = utf8;
  if (Window()) Window()->SetStatusText(2, utf8);
}

bool TScreenWiring::WriteFrame(const std::string& path) const {
  return SavePng(Screen().PresentedFrame(), Screen().Width(), Screen().Height(), path);
}

void TScreenWiring::SetDrawingMethod(int method) {
  // Other values leave the method as it is. It is held only in Screen().drawMethod, which
  // DrawingMethod reads back.
  if (method >= 1 && method <= 3) Screen().drawMethod = method;
}

int TScreenWiring::DrawingMethod() const { return Screen().drawMethod; }

bool TScreenWiring::Finish() {
  if (options_.screenshot.empty()) return true;
  if (WriteFrame(options_.screenshot)) return true;
  std::fprintf(stderr, "mevok: the screenshot %s could not be written\n", options_.screenshot.c_str());
  return false;
}

}  // namespace mevok
