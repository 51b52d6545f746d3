#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "app/player_reporter.h"
#include "app/script_mode.h"
#include "runtime/report.h"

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
