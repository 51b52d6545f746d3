#include "player.h"

#include <string>
#include <vector>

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

}  // namespace

int RunPlayer(const TOptions& options, const std::string& home, TPlayerReporter& reporter) {
  reporter.echoConsole = options.console;
  reporter.echoPlayerLines = options.verbose;
  reporter.echoErrors = options.console;
  if (!options.headless)
    std::fputs("mevok: the game window is not available yet; running headless\n", stderr);
  gHomeDir = home;  // the settings file lives in the program folder
  LoadCookies();
  LoadRecentPages([](const std::string& key) { return GetCookie(key); });
  if (!BootKernel(home)) return 1;
  FillPlayerServices();
  TVirtualClock clock;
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

  // The caption the window will show; headless, the window sits at the origin.
  gPlayer.windowCaption = pm.GetParam("title") + pm.GetParam("version");
  if (gPlayer.windowCaption.empty()) gPlayer.windowCaption = "Mevok System";
  SetGlobal("$windowX", TValue::Int(0));
  SetGlobal("$windowY", TValue::Int(0));
  SetGlobal("$fullScreen", TValue::Int(options.fullScreen ? 1 : 0));

  TFrameLoop loop(clock);
  gFrameLoop = &loop;

  const double started = clock.NowMs();
  // Each idle call after the loader's hold is one frame period; without a root
  // process it runs no frame, so periods are counted too, or a page that never
  // started would keep a --frames run going forever.
  long periods = 0;
  while (!gPlayer.exitRequested && (options.frames < 0 || (loop.framesRun < options.frames && periods < options.frames))) {
    clock.Advance(loop.framePeriod);
    if (!loop.autoRun && clock.NowMs() - started >= kLoaderHoldMs) loop.autoRun = true;
    loop.Idle();
    if (loop.autoRun) ++periods;
    // Nothing will ever run: a game without a page or whose root process ended.
    if (options.frames < 0 && !gRootProcess && loop.autoRun) break;
  }
  gFrameLoop = nullptr;
  StopSound(options.verbose);
  return reporter.errorCount > 0 ? 2 : 0;
}

}  // namespace mevok
