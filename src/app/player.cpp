#include "player.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <string>
#include <vector>

#include "boot.h"
#include "compiler/snippet.h"
#include "frame_loop.h"
#include "host/cookies.h"
#include "graphics/graphics_state.h"
#include "host/dialogs/script_dialogs.h"
#include "host/file_lookup.h"
#include "host/paths.h"
#include "host/ranking.h"
#include "player_reporter.h"
#include "player_step.h"
#include "player_ui.h"
#include "resources/markup/markup_file.h"
#include "resources/page.h"
#include "resources/page_hash.h"
#include "resources/project.h"
#include "resources/resources_state.h"
#include "runtime/class_record.h"
#include "runtime/collector.h"
#include "runtime/report.h"
#include "runtime/resource.h"
#include "runtime/runtime_state.h"
#include "runtime/sjis.h"
#include "runtime/text_encoding.h"
#include "screen_wiring.h"
#include "sound_wiring.h"
#include "stop_signals.h"
#include "system_natives.h"

namespace mevok {

// The app library's one mutable global (player.h).
TPlayerState gPlayer;

namespace {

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
  uint32_t bootHashSum = HashSumOf(gRuntime.tree.root);  // this boot's
  gRuntime.host.bootHashSum = [bootHashSum] { return bootHashSum; };
  gRuntime.host.projectFileHash = [] { return static_cast<uint32_t>(gResources.project.fileHash); };
  gRuntime.host.enumerateFiles = [] {
    return static_cast<int32_t>(HashSumOf(gRuntime.tree.root ? gRuntime.tree.root->Resolve("project") : nullptr));
  };
  // Kept in memory: it changes at every page load and is written with the
  // next change of a setting, or at the end.
  gRuntime.host.storeAutoLoadPage = [](const std::string& path) {
    if (GetCookie("AutoLoadPage") != path) Cookies().Set("AutoLoadPage", path);
  };
}

// What an earlier player in this process left goes: its kernel with the
// game's objects first, then its exit request, the screen and the devices'
// state, the dialogs, the project and the page.
void StartAfresh() {
  EndKernel();
  // A stop signal that came in meanwhile still ends the process.
  auto stopSignal = gPlayer.stopSignal;
  gPlayer = TPlayerState();
  gPlayer.stopSignal = stopSignal;
  ResetGraphicsState();
  ResetScriptDialogs();
  gResources = TResourcesState();
}

// The headless run: virtual time, one frame period per turn, so a run is the
// same on every machine.
void RunHeadless(TPlayerContext& player) {
  const TOptions& options = player.options;
  THeadlessPlatform& clock = player.screen.Headless();
  TPlayerStep& step = *player.step;
  while (!gPlayer.exitRequested && !StopRequested() && (options.frames < 0 || step.Periods() < options.frames)) {
    clock.Advance(step.Loop().framePeriod);
    step.Step();
    // Nothing will ever run: a game without a page or whose root process ended.
    if (options.frames < 0 && !gRuntime.collector.rootProcess && step.Released()) break;
  }
}

// The window's run: frames on the real clock, sleeping until the next one is
// due (or an event arrives), so a simple game uses little of one core.
void RunWindowed(TPlayerContext& player) {
  const TOptions& options = player.options;
  TPlatform& platform = player.screen.Platform();
  TPlayerStep& step = *player.step;
  while (!gPlayer.exitRequested && !StopRequested() && !player.screen.QuitRequested() &&
         (options.frames < 0 || step.Periods() < options.frames)) {
    double wait = step.Step();
    if (wait >= 1) platform.WaitForEvent(static_cast<int>(wait));
  }
}

// A project file (as the desktop opens it) rather than a page.
bool IsProjectFile(const std::string& path) {
  std::string ext = ExtensionOf(path);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".mevokprj";
}

}  // namespace

std::unique_ptr<TPlayerContext> StartPlayer(const TOptions& options, const std::string& home, TPlayerReporter& reporter) {
  StartAfresh();
  reporter.echoConsole = options.console;
  reporter.echoPlayerLines = options.verbose;
  reporter.echoErrors = options.console;
  gRuntime.tree.homeDir = home;  // the settings file lives in the program folder
  LoadCookies();
  InstallStopSignals();
  auto context = std::make_unique<TPlayerContext>(options);
  TScreenWiring& screen = context->screen;
  TPlayerUi& ui = context->ui;
  std::string why;
  if (!screen.Start(reporter, &why)) {
    std::fprintf(stderr, "mevok: the game window cannot open (%s); --headless runs without one\n", why.c_str());
    return nullptr;
  }
  LoadRecentPages([](const std::string& key) { return GetCookie(key); });
  ui.commands.startingUp = true;
  context->Connect();
  screen.BeforeBoot();
  if (!BootKernel(home)) return nullptr;
  ui.Start(reporter);
  screen.AfterBoot();
  FillPlayerServices();
  TPlatform& clock = screen.Platform();
  context->sound = StartSound(options, home, clock);
  if (!context->sound) return nullptr;
  ui.commands.SoundStarted(context->sound->soundOn);

  // The start-up project and the first page.
  TProjectManager& pm = gResources.project;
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
  screen.SetCaption(ScriptTextToUtf8(gPlayer.windowCaption));

  screen.Install();
  if (const char* unset = FirstUnsetPlayerService(gRuntime.host)) {
    std::fprintf(stderr, "mevok: start-up left the host service %s unset\n", unset);
    return nullptr;
  }
  ui.commands.startingUp = false;
  context->step = std::make_unique<TPlayerStep>(
      clock, screen, ui, options.headless ? TPlayerStep::TTurnTime::OnePeriod : TPlayerStep::TTurnTime::Measured);
  return context;
}

namespace {

// What the run holds as it ends, for a look at growth over many restarts: the
// C library heap's bytes in use and the used part of the script heap (its
// free blocks included, as they stay the program's).
void PrintMemoryInUse() {
#if defined(__GLIBC__)
  struct mallinfo2 heap = mallinfo2();
  std::size_t scriptHeap = static_cast<std::size_t>(gRuntime.lowHeap.top - gRuntime.lowHeap.base);
  std::fprintf(stderr, "mevok: memory in use: %zu KB in the heap, %zu KB in the script heap\n",
               (heap.uordblks + heap.hblkhd) >> 10, scriptHeap >> 10);
#endif
}

}  // namespace

int FinishPlayer(std::unique_ptr<TPlayerContext> context, TPlayerReporter& reporter) {
  if (context->options.verbose) PrintMemoryInUse();
  context->step.reset();
  int status = context->screen.Finish() ? 0 : 1;
  StopSound(std::move(context->sound), context->options.verbose);
  context.reset();
  Cookies().Store();
  return status != 0 ? status : reporter.errorCount > 0 ? 2 : 0;
}

int RunPlayer(const TOptions& options, const std::string& home, TPlayerReporter& reporter) {
  std::unique_ptr<TPlayerContext> context = StartPlayer(options, home, reporter);
  if (!context) return 1;
  if (options.headless)
    RunHeadless(*context);
  else
    RunWindowed(*context);
  return FinishPlayer(std::move(context), reporter);
}

}  // namespace mevok
