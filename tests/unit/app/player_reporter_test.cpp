#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/player_reporter.h"
#include "app/script_mode.h"
#include "runtime/report.h"
#include "runtime/resource.h"

namespace mevok {
namespace {

TEST(PlayerReporter, TraceLinesNameClassFileLineAndColumn) {
  std::string file = ::testing::TempDir() + "trace_source.mevok";
  {
    std::ofstream out(file, std::ios::binary);
    // Line 2 starts at byte 17, line 3 at byte 30; a double-byte character counts as one column.
    out << "extends Object;\r\nx = \x82\xA0 + 1;\r\ny = 1 / 0;\r\n";
  }
  struct Case {
    const char* offset;
    const char* where;
  };
  const Case cases[] = {
      {"0", ":1:1)"},
      {"17", ":2:1)"},
      {"23", ":2:6)"},   // past "x = " and the double-byte character
      {"33", ":3:4)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    std::string line = DescribeTraceEntry({file, c.offset, "usr.classes.Enemy"});
    EXPECT_EQ(line, "  at usr.classes.Enemy (" + file + c.where);
  }
  // Without a readable source the byte offset is shown instead.
  EXPECT_EQ(DescribeTraceEntry({"", "12", "eval3"}), "  at eval3 (<snippet> @12)");
  EXPECT_EQ(DescribeTraceEntry({file, "99999", "A"}), "  at A (" + file + " @99999)");
  std::remove(file.c_str());
}

TEST(PlayerReporter, OffsetsCountLineEndsAsTheCompilerSawThem) {
  // The compiler reads every line ending as CR LF, so a file with bare LF
  // line ends still maps offsets to the right line.
  std::string file = ::testing::TempDir() + "trace_lf.mevok";
  {
    std::ofstream out(file, std::ios::binary);
    out << "a;\nb;\nc = 1 / 0;\n";
  }
  // "a;\r\n" "b;\r\n" then "c" at offset 8.
  EXPECT_EQ(DescribeTraceEntry({file, "8", "X"}), "  at X (" + file + ":3:1)");
  std::remove(file.c_str());
}

// In a window a shown report goes to the error screen: the place of the first
// trace entry with a source outside the kernel, relative to the page's folder,
// and that source line (as UTF-8, a tab as one space) with the caret's column.
TEST(PlayerReporter, AWindowShowsReportsOnTheErrorScreenWithTheirPlace) {
  const std::string folder = ::testing::TempDir() + "reporter_page";
  std::filesystem::create_directories(folder);
  const std::string file = folder + "/Ship.mevok";
  {
    std::ofstream out(file, std::ios::binary);
    out << "extends Char;\r\n\tx = \x82\xA0 / 0;\r\n";
  }
  const std::string kernelFile = folder + "/home/kernel/BGM.mevok";
  std::filesystem::create_directories(folder + "/home/kernel");
  std::ofstream(kernelFile) << "function play(file) { _n_play(file); }\n";
  const std::string savedBase = gRuntime.tree.baseDir, savedHome = gRuntime.tree.homeDir;
  gRuntime.tree.baseDir = folder;
  gRuntime.tree.homeDir = folder + "/home";
  // A snippet has no place; the kernel's wrapper is passed over for the
  // page's class: "x" at 2:2, "/" at 2:8.
  const TTrace trace = {{"", "3", "eval1"}, {kernelFile, "22", "classes.sound.BGM"}, {file, "23", "usr.classes.Ship"}};
  struct TShownReports : TReportListener {
    std::vector<TErrorReport> shown;
    void Seen(std::string_view, const std::vector<std::string>&, bool) override {}
    void ShowError(const TErrorReport& r) override { shown.push_back(r); }
  } screen;
  std::vector<TErrorReport>& shown = screen.shown;
  TPlayerReporter reporter;
  reporter.listener = &screen;
  ::testing::internal::CaptureStderr();
  reporter.ErrorReport("Headless", trace, true);  // headless: standard error only
  reporter.headless = false;
  reporter.ErrorReport("Initialization Failed", {}, false);  // not shown: the console only
  reporter.ErrorReport("Division by zero", trace, true);
  ::testing::internal::GetCapturedStderr();
  gRuntime.tree.baseDir = savedBase;
  gRuntime.tree.homeDir = savedHome;
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].message, "Division by zero");
  EXPECT_EQ(shown[0].location, "Ship.mevok:2:8");
  EXPECT_EQ(shown[0].sourceLine, " x = \u3042 / 0;");
  EXPECT_EQ(shown[0].column, 8);
  EXPECT_EQ(shown[0].trace, (std::vector<std::string>{"  at eval1 (<snippet> @3)", "  at classes.sound.BGM (" + kernelFile + ":1:23)",
                                                      "  at usr.classes.Ship (" + file + ":2:8)"}));
  std::filesystem::remove_all(folder);
}

// --console echoes the game's prints (they carry their process's trace); the
// player's own lines only with --verbose.
TEST(PlayerReporter, PlayerLinesOnlyWhenVerbose) {
  const TTrace fromScript = {{"Game.mevok", "10", "usr.classes.Game"}};
  for (bool verbose : {false, true}) {
    SCOPED_TRACE(verbose);
    TPlayerReporter reporter;
    reporter.echoConsole = true;
    reporter.echoPlayerLines = verbose;
    ::testing::internal::CaptureStdout();
    reporter.ConsolePrint("Compiling Game.mevok", {});
    reporter.ConsolePrint("score 10", fromScript);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, verbose ? "Compiling Game.mevok\nscore 10\n" : "score 10\n");
  }
}

TEST(ScriptMode, AMissingScriptIsReportedOnce) {
  TPlayerReporter reporter;
  SetReporter(&reporter);
  ::testing::internal::CaptureStdout();
  int status = RunScript(::testing::TempDir() + "no_such_script.mevok", ::testing::TempDir(), true, reporter);
  std::string out = ::testing::internal::GetCapturedStdout();
  SetReporter(nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(reporter.errorCount, 1);
  EXPECT_EQ(out, ::testing::TempDir() + "no_such_script.mevok is not found.\n");
}

}  // namespace
}  // namespace mevok
