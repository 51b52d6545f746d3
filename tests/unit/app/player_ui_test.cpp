// The player's commands as its keys reach them: F3 pausing the frame loop with
// doPause/doPauseEnd, the settings kept in the cookies, the console fed by the reporter,
// and F5 restarting an edited page.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/boot.h"
#include "app/frame_loop.h"
#include "app/player.h"
#include "app/player_reporter.h"
#include "app/player_ui.h"
#include "host/cookies.h"
#include "host/dialogs/script_dialogs.h"
#include "mini_kernel.h"
#include "resources/page.h"
#include "resources/project.h"
#include "resources/resources_state.h"
#include "runtime/interpreter.h"
#include "runtime/process.h"
#include "runtime/resource.h"
#include "runtime/runtime_state.h"

namespace mevok::test {
namespace {

namespace fs = std::filesystem;

// Fills both key and symbol, so a handler finds the key whichever of the two it reads.
TInputEvent KeyDown(int key) {
  TInputEvent e;
  e.kind = TEventKind::KeyDown;
  e.key = e.symbol = key;
  return e;
}

// Time moves only when a test changes now, and sleeping returns at once, so frames become due
// without real waiting.
class TStillClock : public TClock {
 public:
  double now = 0;
  double NowMs() override { return now; }
  void SleepMs(int) override {}
};

// The window and the sound as the commands reach them.
class TRecordingTarget : public TCommandTarget {
 public:
  // Each call is appended, so tests can check how often and in which order the window was told;
  // status keeps just the last text.
  std::vector<bool> pausedMarks, statusBars;
  std::string status;
  int method = 0;
  bool sound = true;
  bool CloseWindow() override { return false; }
  void ApplyDrawingMethod(int m) override { method = m; }
  int CurrentDrawingMethod() const override { return method; }
  void ShowStatusBar(bool shown) override { statusBars.push_back(shown); }
  void ShowStatusText(const std::string& utf8) override { status = utf8; }
  void ShowPausedMark(bool shown) override { pausedMarks.push_back(shown); }
  bool WriteScreenshot(const std::string&) override { return false; }
  void EnableSound(bool on) override { sound = on; }
};

// The player, its cookies and its switches are global, so each test starts from defaults and puts
// them back afterwards.
class PlayerUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScriptDialogs();
    Cookies().Clear();
    gResources.switches = TPlayerSwitches();
  }
  void TearDown() override {
    // The loop stands on the test's own stack and is gone by now, so the global pointer to it must
    // be dropped.
    gPlayer.frameLoop = nullptr;
    gRuntime.collector.rootProcess = nullptr;
    gResources.switches = TPlayerSwitches();
    SetReporter(nullptr);
    ResetScriptDialogs();
  }
};

// Drives the loop by hand with a process that never ends, and compares the frame count before,
// during and after the pause.
TEST_F(PlayerUiTest, F3PausesAndResumesTheFrameLoop) {
  TMiniKernel k;
  TClassRecord* c = k.NewClass("Idle", k.object);
  TNativeFunction* suspend = k.AddNative(k.object, "suspend", [](TValue*, int32_t, int32_t) { Suspend(gRuntime.interpreter.currentProcess); });
  TAsm body;
  auto top = body.NewLabel();
  // An endless round: call suspend on this, drop its result, jump back. Suspending in each round
  // gives control back to the loop, and the pop keeps the stack from growing.
  body.Bind(top).Op(Op_PushThis).NativeCall(0, suspend).Op(Op_Pop).Jump(Op_Jump, top);
  k.SetBody(c, body);
  gRuntime.collector.rootProcess = k.Spawn(c->NewInstance());

  std::vector<std::string> snippets;
  auto keptRunSnippet = gRuntime.host.runSnippet;
  gRuntime.host.runSnippet = [&](const std::string& s) { snippets.push_back(s); };
  // Puts the host's hook back on every way out, also when an ASSERT returns early; the replacement
  // holds a reference to the local snippets.
  struct TRestore {
    decltype(keptRunSnippet)& kept;
    ~TRestore() { gRuntime.host.runSnippet = kept; }
  } restore{keptRunSnippet};
  TStillClock clock;
  TFrameLoop loop(clock);
  loop.autoRun = true;
  gPlayer.frameLoop = &loop;
  TPlayerUi ui;
  TRecordingTarget window;
  ui.commands.target = &window;
  gResources.page.designMode = false;
  // Moves the clock on by exactly one period before each Idle, so a frame is due unless the loop
  // is paused.
  auto frame = [&] {
    clock.now += loop.framePeriod;
    loop.Idle();
  };
  frame();
  long ran = loop.framesRun;
  EXPECT_GT(ran, 0);
  EXPECT_TRUE(ui.overlays.HandleEvent(KeyDown(keys::kF3)));
  // Two periods pass while paused, and neither may add to framesRun.
  frame();
  frame();
  EXPECT_EQ(loop.framesRun, ran);
  ASSERT_EQ(snippets.size(), 1u);
  EXPECT_EQ(snippets[0], "if($frameManager) $frameManager.doPause();");
  ui.overlays.HandleEvent(KeyDown(keys::kF3));
  frame();
  EXPECT_GT(loop.framesRun, ran);
  ASSERT_EQ(snippets.size(), 2u);
  EXPECT_EQ(snippets[1], "if($frameManager) $frameManager.doPauseEnd();");

  // A project that disables pausing keeps running.
  gResources.switches.disablePause = true;
  // With pausing disabled the key must change nothing: autoRun stays true and no third entry joins
  // the paused marks.
  ui.overlays.HandleEvent(KeyDown(keys::kF3));
  EXPECT_TRUE(loop.autoRun);
  EXPECT_EQ(window.pausedMarks, (std::vector<bool>{true, false})) << "the Paused mark comes and goes with the pause";
}

// F1 without a help file to show says why on the status bar.
TEST_F(PlayerUiTest, F1WithoutAHelpFileSaysSo) {
  fs::path dir = fs::temp_directory_path() / ("mevok_help_" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The file has to exist, so that its case is refused for its kind and not for being absent. The
  // capitals check that the extension is recognised in that spelling.
  std::ofstream(dir / "old.HLP") << "";
  struct Case {
    std::string target, shown;
  };
  const Case cases[] = {
      {"", "This game has no help file (the project parameter helpfile names none)."},
      {(dir / "missing.html").string(), "The help file was not found: " + (dir / "missing.html").string()},
      {(dir / "old.HLP").string(), "Windows help files cannot be shown: " + (dir / "old.HLP").string()},
  };
  std::string saved = gPlayer.helpTarget;
  for (const Case& c : cases) {
    TPlayerUi ui;
    TRecordingTarget window;
    ui.commands.target = &window;
    gPlayer.helpTarget = c.target;
    // The key counts as handled even when there is nothing to show.
    EXPECT_TRUE(ui.overlays.HandleEvent(KeyDown(keys::kF1)));
    EXPECT_EQ(window.status, c.shown);
  }
  gPlayer.helpTarget = saved;
  fs::remove_all(dir);
}

// The status bar, the drawing method and the sound switch chosen in the menu
// are there again at the next start.
TEST_F(PlayerUiTest, MenuSettingsSurviveTheNextStart) {
  fs::path home = fs::temp_directory_path() / ("mevok_settings_" + std::to_string(getpid()));
  fs::remove_all(home);
  fs::create_directories(home / "kernel");
  std::string savedHome = gRuntime.tree.homeDir;
  // Points the home folder at a temporary one before the cookies are loaded, so the test works on
  // its own stored settings.
  gRuntime.tree.homeDir = home.string();
  LoadCookies();
  {
    TAppCommands commands;
    TRecordingTarget window;
    commands.target = &window;
    // The first toggle hides the bar, so it starts out shown. Three toggles give false, true,
    // false and leave it hidden, which differs from the default and so proves that the value was
    // restored.
    commands.ToggleStatusBar();
    commands.ToggleStatusBar();
    commands.ToggleStatusBar();
    EXPECT_EQ(window.statusBars, (std::vector<bool>{false, true, false}));
    commands.SetDrawingMethod(3);
    // The sound has to be on before the toggle, so that the toggle stores an off choice.
    commands.SoundStarted(true);
    commands.ToggleSound();
  }
  // Clear empties only the cookies in memory; what was stored comes back with LoadCookies.
  Cookies().Clear();  // the player ends; the next one starts
  LoadCookies();
  TAppCommands next;
  TRecordingTarget window;
  next.target = &window;
  next.LoadSettings();
  // The device starts, yet the stored choice wins and the sound stays off in the commands and in
  // the target.
  next.SoundStarted(true);
  EXPECT_FALSE(next.StatusBarShown());
  EXPECT_EQ(window.statusBars, std::vector<bool>{false});
  EXPECT_EQ(next.DrawingMethod(), 3);
  EXPECT_EQ(window.method, 3);
  EXPECT_FALSE(next.SoundOn());
  EXPECT_FALSE(window.sound);

  // Sound that could not start is off without that being stored as a choice.
  SetCookie("sound", "1");
  TAppCommands noDevice;
  noDevice.SoundStarted(false);
  EXPECT_FALSE(noDevice.SoundOn());
  Cookies().Clear();
  LoadCookies();
  // The cookie is read again from storage, so a 0 written by the failed start would show here.
  EXPECT_EQ(GetCookie("sound"), "1");

  // The recent pages: one per folder, the newest first.
  for (const char* page : {"a/one.cmml", "b/two.cmml", "a/three.cmml"}) {
    fs::create_directories((home / page).parent_path());
    std::ofstream(home / page) << "";
    // The third page shares folder a with the first and replaces it, which leaves a/three.cmml
    // before b/two.cmml.
    NoteRecentPage((home / page).string());
  }
  Cookies().Clear();
  LoadCookies();
  LoadRecentPages([](const std::string& key) { return GetCookie(key); });
  EXPECT_EQ(gResources.page.recentPages, (std::vector<std::string>{(home / "a/three.cmml").string(), (home / "b/two.cmml").string()}));
  gResources.page.recentPages.clear();
  Cookies().Clear();
  gRuntime.tree.homeDir = savedHome;
  fs::remove_all(home);
}

// The reporter echoes nothing itself, so the lines checked here come through the link that Start
// makes between it and the overlay.
TEST_F(PlayerUiTest, ConsoleOverlaySeesEveryPrintAndReportWithItsTrace) {
  std::string file = ::testing::TempDir() + "ui_trace.mevok";
  std::ofstream(file, std::ios::binary) << "extends Object;\r\nx = y;\r\n";
  TPlayerReporter reporter;  // echoing nothing
  SetReporter(&reporter);
  TPlayerUi ui;
  ui.Start(reporter);
  ConsolePrint("hello");
  ErrorReport("y is not defined.", {{file, "21", "usr.classes.Ball"}}, true);
  const auto& lines = ui.overlays.console.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].utf8, "hello");
  EXPECT_EQ(lines[1].utf8, "y is not defined.");
  EXPECT_EQ(lines[2].utf8, "  at usr.classes.Ball (" + file + ":2:5)");
  std::remove(file.c_str());
}

// --- F5 ------------------------------------------------------------------------

class TPrintLog : public TReporter {
 public:
  std::vector<std::string> prints, errors;
  void ConsolePrint(std::string_view text, const TTrace&) override { prints.emplace_back(text); }
  void ErrorReport(std::string_view text, const TTrace&, bool) override { errors.emplace_back(text); }
  // Matches a whole printed text, not a part of one.
  bool Printed(const std::string& s) const { return std::find(prints.begin(), prints.end(), s) != prints.end(); }
};

// Writes the text, then sets a modification time that rises by ten seconds with each call,
// whichever file is written. Two writes in the same moment thus still differ, and a rewritten
// class is seen as changed and not run from its old class file.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  // Class files keep the source's time in two-second steps: an edit is later by more.
  static auto stamp = fs::file_time_type::clock::now();
  stamp += std::chrono::seconds(10);
  fs::last_write_time(path, stamp);
}

// A page with one class, read from the file of the same name, and a generator that makes one
// instance of it as $it.
std::string PageWith(const std::string& className) {
  return "<resourcelist name=\"usr\">\n <resourcelist name=\"classes\">\n  <class name=\"" + className + "\" src=\"" +
         className + ".mevok\"/>\n </resourcelist>\n <resourcelist name=\"gen\">\n  <generator className=\"" +
         className + "\" name=\"$it\"/>\n </resourcelist>\n</resourcelist>\n";
}

// Prints once and then updates forever, so the text shows that this version of the class was
// started.
std::string Printer(const std::string& text) {
  return "extends Char;\nprint(\"" + text + "\");\nwhile (1) update();\n";
}

// Runs a page from the real kernel, then presses F5 twice: first after only the class file
// changed, then after the page itself names another class.
TEST_F(PlayerUiTest, F5RunsTheChangedClassAndTheChangedPage) {
  fs::path home = fs::temp_directory_path() / ("mevok_restart_" + std::to_string(getpid()));
  fs::remove_all(home);
  fs::create_directories(home / "game");
  fs::copy(fs::path(MEVOK_TEST_DATA) / ".." / ".." / "home" / "kernel", home / "kernel", fs::copy_options::recursive);
  TPrintLog log;
  SetReporter(&log);
  ASSERT_TRUE(BootKernel(home.string()));
  WriteFile(home / "game" / "Greeter.mevok", Printer("one"));
  WriteFile(home / "game" / "page.cmml", PageWith("Greeter"));
  auto frames = [] {
    // At most three rounds, ending early if the root process is gone. The qualified name is needed
    // because the test base class has a member called Run that would be found first.
    for (int i = 0; i < 3 && gRuntime.collector.rootProcess; ++i) mevok::Run(gRuntime.collector.rootProcess, kStepBudget);
  };
  LoadPage((home / "game" / "page.cmml").string());
  RunCurrentPage();
  frames();
  EXPECT_TRUE(log.Printed("one"));

  WriteFile(home / "game" / "Greeter.mevok", Printer("two"));
  // Globals of the old run go too; the player's own stay.
  SetGlobal("$score", TValue::Int(120));
  SetGlobal("$_doDraw", TValue::Int(1));
  TPlayerUi ui;
  EXPECT_TRUE(ui.overlays.HandleEvent(KeyDown(keys::kF5)));
  // The cell can still be looked up after the restart; only its value is gone.
  EXPECT_EQ(GlobalCell("$score")->tag, vtUnset);
  EXPECT_EQ(GlobalCell("$_doDraw")->i, 1);
  frames();
  EXPECT_TRUE(log.Printed("two"));

  WriteFile(home / "game" / "Other.mevok", Printer("other page"));
  // Other is named only by the rewritten page, so its print proves that F5 reads the page file
  // again.
  WriteFile(home / "game" / "page.cmml", PageWith("Other"));
  EXPECT_TRUE(ui.overlays.HandleEvent(KeyDown(keys::kF5)));
  frames();
  EXPECT_TRUE(log.Printed("other page"));
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
  ForgetValues();
  fs::remove_all(home);
}

}  // namespace
}  // namespace mevok::test
