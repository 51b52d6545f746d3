#include "player.h"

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
#include "player_reporter.h"
#include "sound_wiring.h"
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
  gHost.storeAutoLoadPage = [](const std::string& path) { SetCookie("AutoLoadPage", path); };
}

int RunHeadless(const TOptions& options, TVirtualClock& clock, TScreenWiring& screen) {
  TFrameLoop loop(clock);
  gFrameLoop = &loop;
  screen.Attach(&loop, &clock);

  const double started = clock.NowMs();
  // Each idle call after the loader's hold is one frame period; without a root
  // process it runs no frame, so periods are counted too, or a page that never
  // started would keep a --frames run going forever.
  long periods = 0;
  while (!gPlayer.exitRequested && (options.frames < 0 || (loop.framesRun < options.frames && periods < options.frames))) {
    clock.Advance(loop.framePeriod);
    if (!loop.autoRun && clock.NowMs() - started >= kLoaderHoldMs) loop.autoRun = true;
    if (loop.autoRun) screen.DeliverEvents(loop.framesRun + 1);
    loop.Idle();
    if (loop.autoRun) ++periods;
    // Nothing will ever run: a game without a page or whose root process ended.
    if (options.frames < 0 && !gRootProcess && loop.autoRun) break;
  }
  gFrameLoop = nullptr;
  screen.Attach(nullptr, nullptr);
  return 0;
}

// The window's loop: frames on the real clock, sleeping until the next one is
// due (or an event arrives), so a simple game uses little of one core.
int RunWindowed(const TOptions& options, TRealClock& clock, TScreenWiring& screen) {
  TFrameLoop loop(clock);
  gFrameLoop = &loop;
  screen.Attach(&loop, &clock);
  const double started = clock.NowMs();
  while (!gPlayer.exitRequested && !screen.QuitRequested() && (options.frames < 0 || loop.framesRun < options.frames)) {
    double now = clock.NowMs();
    if (!loop.autoRun && now - started >= kLoaderHoldMs) loop.autoRun = true;
    screen.DeliverEvents(loop.autoRun ? loop.framesRun + 1 : 0);
    loop.Idle();
    screen.Tick(clock.NowMs());
    double wait = loop.nextFrameTime + loop.framePeriod - clock.NowMs();
    if (wait >= 1) SDL_WaitEventTimeout(nullptr, static_cast<int>(wait));
  }
  gFrameLoop = nullptr;
  screen.Attach(nullptr, nullptr);
  return 0;
}

}  // namespace

int RunPlayer(const TOptions& options, const std::string& home, TPlayerReporter& reporter) {
  reporter.echoConsole = options.console;
  reporter.echoPlayerLines = options.verbose;
  reporter.echoErrors = options.console;
  gHomeDir = home;  // the settings file lives in the program folder
  LoadCookies();
  TScreenWiring screen(options);
  std::string why;
  if (!screen.Start(reporter, &why)) {
    std::fprintf(stderr, "mevok: the game window cannot open (%s); --headless runs without one\n", why.c_str());
    return 1;
  }
  LoadRecentPages([](const std::string& key) { return GetCookie(key); });
  screen.BeforeBoot();
  if (!BootKernel(home)) return 1;
  screen.AfterBoot();
  FillPlayerServices();
  TVirtualClock virtualClock;
  TRealClock realClock;
  TClock& clock = options.headless ? static_cast<TClock&>(virtualClock) : realClock;
  if (!StartSound(options, home, [&clock] { return clock.NowMs(); })) return 1;

  // The start-up project and the first page.
  TProjectManager& pm = ProjectManager();
  pm.CloseProject();
  pm.LoadProject(ResolvePath("Usr/default.mevokprj", home));
  std::string page;
  if (!options.pageFile.empty() && FileExists(options.pageFile)) {
    page = LookupAbsolute(options.pageFile);
  } else {
    // A page that is not there is passed over, as the start-up rules say; the
    // user is told why the start-up page plays instead.
    if (!options.pageFile.empty()) std::fprintf(stderr, "mevok: no such page file: %s\n", options.pageFile.c_str());
    page = pm.StartupPage(home);
  }
  std::string help = pm.GetParam("helpfile");
  gPlayer.helpTarget = help.empty() || help.find("http://") != std::string::npos ? help : ResolvePath(help, home);
  SetGlobal("$_emChar", TValue::Int(1));
  SetGlobal("$_editMode", TValue::Int(1));
  if (!page.empty()) {
    if (!FileExists(page)) WriteTextLines(page, kEmptyPage);
    try {
      LoadPage(page);
    } catch (const std::exception& e) {
      // What escapes the open-page command is reported; the player goes on.
      ErrorReport(e.what(), {}, true);
    }
    RunCurrentPage();
  }

  // The caption the window shows; headless, the window sits at the origin.
  gPlayer.windowCaption = pm.GetParam("title") + pm.GetParam("version");
  if (gPlayer.windowCaption.empty()) gPlayer.windowCaption = "Mevok System";
  screen.PublishWindowPosition();
  SetGlobal("$fullScreen", TValue::Int(options.fullScreen ? 1 : 0));
  screen.SetCaption(ToUtf8(gPlayer.windowCaption));

  screen.Install();
  int status = options.headless ? RunHeadless(options, virtualClock, screen) : RunWindowed(options, realClock, screen);
  if (!screen.Finish() && status == 0) status = 1;
  StopSound(options.verbose);
  return status != 0 ? status : reporter.errorCount > 0 ? 2 : 0;
}

}  // namespace mevok
