#include "screen_wiring.h"

#include <SDL.h>

#include <cstdio>

#include "compiler/snippet.h"
#include "host/cookies.h"
#include "graphics/graphics_natives.h"
#include "graphics/image_file.h"
#include "graphics/input_events.h"
#include "graphics/input_replay.h"
#include "graphics/joystick.h"
#include "graphics/keyboard.h"
#include "graphics/mouse.h"
#include "graphics/pattern_resource.h"
#include "graphics/screen.h"
#include "graphics/sdl_window.h"
#include "player_reporter.h"
#include "resources/page.h"
#include "runtime/collector.h"
#include "runtime/convert.h"
#include "runtime/host_services.h"
#include "runtime/report.h"
#include "runtime/interpreter.h"
#include "runtime/msg.h"
#include "runtime/natives.h"
#include "runtime/process.h"
#include "runtime/resource.h"

namespace mevok {

TScreenWiring::TScreenWiring(const TOptions& options) : options_(options) {}
TScreenWiring::~TScreenWiring() {
  window_.reset();
  SDL_Quit();
}

bool TScreenWiring::Start(TPlayerReporter& reporter, std::string* error) {
  reporter.onOutput = [] { Screen().BusyIndicator(false); };
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // SIGINT and SIGTERM are the player's own (app/stop_signals.h): SDL's
  // handlers would turn them into a quit event that a headless run never reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
    std::fprintf(stderr, "mevok: no joysticks: %s\n", SDL_GetError());
  if (const char* file = SDL_getenv("SDL_GAMECONTROLLERCONFIG_FILE")) SDL_GameControllerAddMappingsFromFile(file);
  if (!options_.input.empty()) {
    replay_ = std::make_unique<TInputReplay>();
    std::vector<std::string> problems;
    replay_->Load(options_.input, &problems);
    for (const std::string& p : problems) std::fprintf(stderr, "mevok: %s: %s\n", options_.input.c_str(), p.c_str());
  }
  if (options_.headless) return true;
  // A window needs a desktop: without SDL_VIDEODRIVER set, SDL would fall back
  // to its off-screen and console drivers, which show the player nobody.
  if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("no display: ") + SDL_GetError();
    return false;
  }
  TWindowOptions w;
  w.fullScreen = options_.fullScreen;
  w.scale = options_.scale;
  w.fill = options_.scaleFill;
  w.statusBar = GetCookie("statusBar") != "0";
  window_ = std::make_unique<TSdlWindow>();
  if (!window_->Open(w, Screen().Width(), Screen().Height(), error)) {
    window_.reset();
    return false;
  }
  Screen().SetPresenter(window_.get());
  // Text input (and an input method's window) only while a dialog wants it.
  SDL_StopTextInput();
  InputEvents().toGame = [win = window_.get()](int wx, int wy, int* gx, int* gy) { win->ToGame(wx, wy, gx, gy); };
  // The player's reports go to the error screen (TPlayerUi) from now on.
  reporter.headless = false;
  return true;
}

void TScreenWiring::BeforeBoot() {
  gHost.keyDown = [](int vk) { return Keyboard().IsDown(vk); };
  gHost.keyPressed = [](int vk) { return Keyboard().WentDown(vk); };
  gHost.frameEnded = [] { Keyboard().EndFrame(); };
  gHost.appActive = [] { return InputEvents().active; };
  gHost.clearSprites = [] { Screen().Sprites().Clear(); };
  gHost.loadPatterns = [] { return CutBackToKernelPatterns(); };
  gHost.loadingIndicator = [](bool busy) {
    if (busy) {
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
  gHost.noPageState = [](bool noPage) { Screen().noPage = noPage; };
  gHost.drawingFrame = [this] { return !loop_ || loop_->drawingFrame; };
  gHost.designStep = [this] {
    if (!loop_ || !gRootProcess) return;
    loop_->drawingFrame = true;
    Screen().Sprites().Clear();
    Run(gRootProcess, kStepBudget);
    loop_->drawingFrame = false;
    Screen().DrawAll();
  };
  gHost.runFrameLoop = [this] {
    if (loop_) loop_->Idle();
  };
}

void TScreenWiring::AfterBoot() {
  try {
    NoteKernelPatterns();
  } catch (const std::exception& e) {
    ErrorReport(e.what(), {}, true);
  }
  SetGlobal("$ScreenWidth", TValue::Int(Screen().Width()));
  SetGlobal("$ScreenHeight", TValue::Int(Screen().Height()));
}

void TScreenWiring::Install() {
  gHost.drawingDisabled = [] { return Screen().drawingDisabled; };
  gHost.draw = [] {
    // A frame that cannot be drawn (no memory for a surface) stops drawing
    // until the once-a-second redraw tries again; the game goes on.
    try {
      Screen().DrawAll();
    } catch (const std::exception& e) {
      Screen().drawingDisabled = true;
      ConsolePrint(Msg("Runtim Error:") + e.what());
    }
  };
  Screen().started = true;
}

void TScreenWiring::DeliverEvents(long nextFrame) {
  if (window_) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) InputEvents().Handle(e);
  } else if (SDL_WasInit(SDL_INIT_JOYSTICK)) {
    SDL_PumpEvents();  // joysticks plugged in or out
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  if (replay_)
    for (const SDL_Event& e : replay_->Take(nextFrame)) InputEvents().Handle(e);
}

void TScreenWiring::Attach(TFrameLoop* loop, TClock* clock) {
  loop_ = loop;
  Mouse().clock = nullptr;
  if (clock) Mouse().clock = [clock] { return static_cast<int64_t>(clock->NowMs()); };
}

bool TScreenWiring::QuitRequested() const { return InputEvents().quitRequested; }

void TScreenWiring::Tick(double nowMs) {
  if (nowMs - lastSecond_ >= 1000) {
    lastSecond_ = nowMs;
    Screen().drawingDisabled = false;
    TValue* seamless = GlobalCell("$_seamLessLoad");
    if (window_ && !(seamless && Truth(*seamless))) Screen().DrawAll();
  }
  if (nowMs - lastFifth_ >= 200) {
    lastFifth_ = nowMs;
    if (Screen().loading && window_) Screen().DrawAll();
  }
}

void TScreenWiring::SetStatusBar(bool visible) {
  if (!window_) return;
  window_->SetStatusBarVisible(visible);
  SetCookie("statusBar", visible ? "1" : "0");
}

void TScreenWiring::PublishWindowPosition() {
  int x = 0, y = 0;
  if (window_) SDL_GetWindowPosition(window_->Window(), &x, &y);
  SetGlobal("$windowX", TValue::Int(x));
  SetGlobal("$windowY", TValue::Int(y));
}

void TScreenWiring::SetCaption(const std::string& caption) {
  if (window_) window_->SetCaption(caption);
}

void TScreenWiring::SetOverlays(std::function<void(cairo_t*, int, int)> draw, std::function<bool()> shown,
                                std::function<bool(const SDL_Event&)> filter) {
  Screen().overlay = std::move(draw);
  Screen().overlayShown = std::move(shown);
  InputEvents().filter = std::move(filter);
}

void TScreenWiring::EndTurn() {
  TScreen& screen = Screen();
  bool drew = screen.passes != passesAtTurn_;
  // Without a page nothing may draw (at start-up the loop draws no pause
  // frame): the white screen is drawn once.
  if (!screen.noPage) {
    noPageDrawn_ = false;
  } else if (!drew && !noPageDrawn_ && screen.started) {
    screen.DrawAll();
    drew = true;
  }
  if (screen.noPage && drew) noPageDrawn_ = true;
  passesAtTurn_ = screen.passes;
  if (drew || !screen.started) return;
  if (screen.OverlaysPresented() || (screen.overlayShown && screen.overlayShown())) screen.Present();
}

void TScreenWiring::WindowToGame(int* x, int* y) const {
  if (window_) window_->ToGame(*x, *y, x, y);
}

void TScreenWiring::StartTextInput(int x, int y, int width, int height) {
  if (!window_) return;
  int left, top, right, bottom;
  window_->ToWindow(x, y, &left, &top);
  window_->ToWindow(x + width, y + height, &right, &bottom);
  SDL_Rect r{left, top, right - left, bottom - top};
  SDL_SetTextInputRect(&r);
  if (!SDL_IsTextInputActive()) SDL_StartTextInput();
}

void TScreenWiring::StopTextInput() {
  if (window_ && SDL_IsTextInputActive()) SDL_StopTextInput();
}

void TScreenWiring::SetPausedMark(bool shown) {
  if (!window_ || window_->PausedMark() == shown) return;
  window_->SetPausedMark(shown);
  if (Screen().started) Screen().Present();
}

void TScreenWiring::SetStatusText(const std::string& utf8) {
  statusText_ = utf8;
  if (window_) window_->SetStatusText(2, utf8);
}

bool TScreenWiring::WriteFrame(const std::string& path) const {
  return SavePng(Screen().PresentedFrame(), Screen().Width(), Screen().Height(), path);
}

void TScreenWiring::SetDrawingMethod(int method) {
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
