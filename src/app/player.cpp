#include "player.h"

#include <algorithm>
#include <cctype>

#include <string>
#include <vector>

#include <SDL.h>

#include "boot.h"
#include "compiler/snippet.h"
#include "frame_loop.h"
#include "host/cookies.h"
#include "host/file_lookup.h"
#include "host/ranking.h"
#include "host/paths.h"
#include "host/dialogs/script_dialogs.h"
#include "period_count.h"
#include "player_reporter.h"
#include "player_ui.h"
#include "sound_wiring.h"
#include "stop_signals.h"
#include "resources/markup/markup_file.h"
#include "resources/page.h"
#include "resources/page_hash.h"
#include "resources/project.h"
#include "runtime/sjis.h"
#include "screen_wiring.h"
#include "runtime/collector.h"
#include "runtime/host_services.h"
#include "runtime/report.h"
#include "runtime/resource.h"
#include "runtime/class_record.h"
#include "system_natives.h"

namespace mevok {

TPlayerState gPlayer;

namespace {

// Time that passes only when the player says so: every idle call of the loop
// finds exactly one frame due, and sleeping costs nothing.
class TVirtualClock : public TClock {
 public:
  double NowMs() override { return now_; }
  void SleepMs(int) override {}
  void Advance(double ms) { now_ += ms; }

 private:
  double now_ = 0;
};

// The window's clock: the high-resolution counter, and real sleeps.
class TRealClock : public TClock {
 public:
  double NowMs() override {
    return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 / static_cast<double>(frequency_);
  }
  void SleepMs(int ms) override { SDL_Delay(ms > 0 ? static_cast<Uint32>(ms) : 0); }

 private:
  Uint64 frequency_ = SDL_GetPerformanceFrequency();
};

// How long the loader window holds the game back after start-up.
constexpr double kLoaderHoldMs = 2000;

// A page with the three folders every page has, for a start-up page that is missing.
const std::vector<std::string> kEmptyPage = {
    "<resourcelist name=\"usr\">", " <resourcelist name=\"patterns\">", " </resourcelist>",
    " <resourcelist name=\"classes\">", " </resourcelist>", " <resourcelist name=\"gen\">",
    " </resourcelist>", "</resourcelist>"};

uint32_t HashSumOf(TResource* tree) {
  if (!tree) return 0;
  TPageFileList files;
  tree->Accept(files);
  return files.HashSum();
}

// The host services that only a running player has: the hash sums of the
// boot tree and the project, and the cookies. (boot.cpp fills the rest.)
void FillPlayerServices() {
  static uint32_t bootHashSum = HashSumOf(gRootResource);
  gHost.bootHashSum = [] { return bootHashSum; };
  gHost.projectFileHash = [] { return static_cast<uint32_t>(ProjectManager().fileHash); };
  gHost.enumerateFiles = [] {
    return static_cast<int32_t>(HashSumOf(gRootResource ? gRootResource->Resolve("project") : nullptr));
  };
  // Kept in memory: it changes at every page load and is written with the
  // next change of a setting, or at the end.
  gHost.storeAutoLoadPage = [](const std::string& path) {
    if (GetCookie("AutoLoadPage") != path) Cookies().Set("AutoLoadPage", path);
  };
}

// One turn of the game: frames as the loop finds them due, unless the menu or
// the about box freezes it, when the loop's clock follows time so that nothing
// is caught up afterwards. The overlays are shown either way.
void GameTurn(TFrameLoop& loop, TClock& clock, const TPlayerUi& ui, TScreenWiring& screen) {
  if (ui.overlays.FreezesGame())
    loop.nextFrameTime = clock.NowMs();
  else
    loop.Idle();
  screen.EndTurn();
}

// The frame loop a run drives, known to the System natives and the screen for
// as long as the run lasts.
struct TRunningLoop {
  TFrameLoop loop;
  TScreenWiring& screen;
  TRunningLoop(TClock& clock, TScreenWiring& wiring) : loop(clock), screen(wiring) {
    gFrameLoop = &loop;
    screen.Attach(&loop, &clock);
  }
  ~TRunningLoop() {
    gFrameLoop = nullptr;
    screen.Attach(nullptr, nullptr);
  }
};

int RunHeadless(const TOptions& options, TVirtualClock& clock, TScreenWiring& screen, const TPlayerUi& ui) {
  TRunningLoop running(clock, screen);
  TFrameLoop& loop = running.loop;
  const double started = clock.NowMs();
  bool released = false;
  TPeriodCount count;
  while (!gPlayer.exitRequested && !StopRequested() && (options.frames < 0 || count.Periods() < options.frames)) {
    clock.Advance(loop.framePeriod);
    // The hold ends once; a pause (F3) after it stays.
    if (!released && clock.NowMs() - started >= kLoaderHoldMs) released = loop.autoRun = true;
    if (released) screen.DeliverEvents(count.Periods() + 1);
    long before = loop.framesRun;
    GameTurn(loop, clock, ui, screen);
    // Each turn is one frame period of virtual time.
    if (released) count.Turn(loop.framePeriod, loop.framesRun - before, loop.framePeriod);
    // Nothing will ever run: a game without a page or whose root process ended.
    if (options.frames < 0 && !gRootProcess && released) break;
  }
  return 0;
}

// The window's loop: frames on the real clock, sleeping until the next one is
// due (or an event arrives), so a simple game uses little of one core.
int RunWindowed(const TOptions& options, TRealClock& clock, TScreenWiring& screen, const TPlayerUi& ui) {
  TRunningLoop running(clock, screen);
  TFrameLoop& loop = running.loop;
  const double started = clock.NowMs();
  bool released = false;
  TPeriodCount count;
  double lastTurn = started;
  while (!gPlayer.exitRequested && !StopRequested() && !screen.QuitRequested() &&
         (options.frames < 0 || count.Periods() < options.frames)) {
    double now = clock.NowMs();
    if (!released && now - started >= kLoaderHoldMs) {
      released = loop.autoRun = true;
      lastTurn = now;
    }
    screen.DeliverEvents(released ? count.Periods() + 1 : 0);
    long before = loop.framesRun;
    GameTurn(loop, clock, ui, screen);
    screen.Tick(clock.NowMs());
    if (released) {
      double at = clock.NowMs();
      count.Turn(at - lastTurn, loop.framesRun - before, loop.framePeriod);
      lastTurn = at;
    }
    double wait = loop.nextFrameTime + loop.framePeriod - clock.NowMs();
    if (wait >= 1) SDL_WaitEventTimeout(nullptr, static_cast<int>(wait));
  }
  return 0;
}

// A project file (as the desktop opens it) rather than a page.
bool IsProjectFile(const std::string& path) {
  std::string ext = ExtensionOf(path);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".mevokprj";
}

// The player's menu, dialogs and console joined to the screen and the sound.
void ConnectUi(TPlayerUi& ui, TScreenWiring& screen) {
  TPlayerOverlays& overlays = ui.overlays;
  screen.SetOverlays([&overlays](cairo_t* cr, int w, int h) { overlays.Draw(cr, w, h); },
                     [] { return !ScriptDialogs().stack.IsEmpty(); },
                     [&overlays](const SDL_Event& e) { return overlays.HandleEvent(e); });
  TOverlayStack& stack = ScriptDialogs().stack;
  stack.windowToGame = [&screen](int* x, int* y) { screen.WindowToGame(x, y); };
  stack.textInputArea = [&screen](const TOverlayRect* r) {
    if (r)
      screen.StartTextInput(r->x, r->y, r->w, r->h);
    else
      screen.StopTextInput();
  };
  TAppCommands& c = ui.commands;
  c.statusText = [&screen](const std::string& utf8) { screen.SetStatusText(utf8); };
  c.pausedMark = [&screen](bool shown) { screen.SetPausedMark(shown); };
  c.writeScreenshot = [&screen](const std::string& path) { return screen.WriteFrame(path); };
  c.showStatusBar = [&screen](bool shown) { screen.SetStatusBar(shown); };
  c.applyDrawingMethod = [&screen](int method) { screen.SetDrawingMethod(method); };
  c.currentDrawingMethod = [&screen] { return screen.DrawingMethod(); };
  // File > Exit closes the window as its close box does; headless the player ends after the frame.
  if (screen.Window())
    c.closeWindow = [] {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    };
  c.enableSound = [](bool on) {
    if (gHost.setSoundOn) gHost.setSoundOn(on);
  };
}

// Disconnects what ConnectUi joined, before the overlays go.
void DisconnectUi(TScreenWiring& screen) {
  screen.SetOverlays(nullptr, nullptr, nullptr);
  TOverlayStack& stack = ScriptDialogs().stack;
  stack.windowToGame = nullptr;
  stack.textInputArea = nullptr;
}

}  // namespace

int RunPlayer(const TOptions& options, const std::string& home, TPlayerReporter& reporter) {
  reporter.echoConsole = options.console;
  reporter.echoPlayerLines = options.verbose;
  reporter.echoErrors = options.console;
  gHomeDir = home;  // the settings file lives in the program folder
  LoadCookies();
  InstallStopSignals();
  TScreenWiring screen(options);
  std::string why;
  if (!screen.Start(reporter, &why)) {
    std::fprintf(stderr, "mevok: the game window cannot open (%s); --headless runs without one\n", why.c_str());
    return 1;
  }
  LoadRecentPages([](const std::string& key) { return GetCookie(key); });
  TPlayerUi ui;
  ui.commands.startingUp = true;
  ConnectUi(ui, screen);
  struct TDisconnect {
    TScreenWiring& screen;
    ~TDisconnect() { DisconnectUi(screen); }
  } disconnect{screen};
  screen.BeforeBoot();
  if (!BootKernel(home)) return 1;
  ui.Start(reporter);
  screen.AfterBoot();
  FillPlayerServices();
  TVirtualClock virtualClock;
  TRealClock realClock;
  TClock& clock = options.headless ? static_cast<TClock&>(virtualClock) : realClock;
  if (!StartSound(options, home, [&clock] { return clock.NowMs(); })) return 1;
  ui.commands.SoundStarted(!gHost.soundOn || gHost.soundOn());

  // The start-up project and the first page.
  TProjectManager& pm = ProjectManager();
  pm.CloseProject();
  pm.LoadProject(ResolvePath("Usr/default.mevokprj", home));
  std::string page;
  if (!options.pageFile.empty() && FileExists(options.pageFile) && IsProjectFile(options.pageFile)) {
    // A project file (as the desktop opens it): that project's main page.
    std::string project = LookupAbsolute(options.pageFile);
    pm.CloseProject();
    pm.LoadProject(project);
    page = pm.MainPage(ParentDir(project));
  } else if (!options.pageFile.empty() && FileExists(options.pageFile)) {
    page = LookupAbsolute(options.pageFile);
  } else {
    // A page that is not there is passed over, as the start-up rules say; the
    // user is told why the start-up page plays instead.
    if (!options.pageFile.empty()) std::fprintf(stderr, "mevok: no such page file: %s\n", options.pageFile.c_str());
    page = pm.StartupPage(home);
  }
  // Help > Web Page: the product's address, when the project gives a web one.
  std::string url = pm.GetParam("url");
  if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) ui.commands.webPageAddress = url;
  std::string help = pm.GetParam("helpfile");
  gPlayer.helpTarget = help.empty() || help.find("http://") != std::string::npos ? help : ResolvePath(help, home);
  SetGlobal("$_emChar", TValue::Int(1));
  SetGlobal("$_editMode", TValue::Int(1));
  if (!page.empty()) {
    if (!FileExists(page)) WriteTextLines(page, kEmptyPage);
    // Loaded once: a second load would only compile and report everything again.
    RunPage(page);
  }

  // The caption the window shows; headless, the window sits at the origin.
  gPlayer.windowCaption = pm.GetParam("title") + pm.GetParam("version");
  if (gPlayer.windowCaption.empty()) gPlayer.windowCaption = "Mevok System";
  screen.PublishWindowPosition();
  SetGlobal("$fullScreen", TValue::Int(options.fullScreen ? 1 : 0));
  screen.SetCaption(ToUtf8(gPlayer.windowCaption));

  screen.Install();
  ui.commands.startingUp = false;
  int status = options.headless ? RunHeadless(options, virtualClock, screen, ui) : RunWindowed(options, realClock, screen, ui);
  if (!screen.Finish() && status == 0) status = 1;
  StopSound(options.verbose);
  Cookies().Store();
  return status != 0 ? status : reporter.errorCount > 0 ? 2 : 0;
}

}  // namespace mevok
