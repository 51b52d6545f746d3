// A second player in the same process starts as the first one did: nothing of
// the first run (its kernel, classes, page, globals, exit request, game area,
// keys held, random numbers) shows in the second.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/options.h"
#include "app/player.h"
#include "app/player_reporter.h"
#include "graphics/input_events.h"
#include "graphics/mouse.h"
#include "graphics/screen.h"
#include "host/dialogs/script_dialogs.h"
#include "runtime/report.h"

namespace mevok::test {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(SecondBoot, ASecondRunInTheProcessPrintsWhatTheFirstPrinted) {
  fs::path home = fs::temp_directory_path() / ("mevok_second_boot_" + std::to_string(getpid()));
  fs::remove_all(home);
  fs::copy(fs::path(MEVOK_TEST_DATA) / ".." / ".." / "home", home, fs::copy_options::recursive);
  fs::create_directories(home / "game");
  Write(home / "game" / "page.cmml",
        "<resourcelist name=\"usr\">\n <resourcelist name=\"classes\">\n  <class name=\"Counter\" src=\"Counter.mevok\"/>\n"
        " </resourcelist>\n <resourcelist name=\"gen\">\n  <generator className=\"Counter\" name=\"$counter\"/>\n"
        " </resourcelist>\n</resourcelist>\n");
  Write(home / "game" / "Counter.mevok",
        "extends Char;\n"
        "if ($runs) print(\"left over: \" + $runs);\n"
        "$runs = 1;\n"
        "frame = 0;\n"
        "while (1) {\n"
        "  frame = frame + 1;\n"
        "  print(\"frame \" + frame + \": \" + rnd(1000) + \" \" + $chars.size() + \" \" + getkey(32) + \" \" + $ScreenWidth);\n"
        "  if (frame == 2) { w = new Window(); w.setSize(320, 240); }\n"
        "  if (frame == 4) { s = new System(); s.exit(); }\n"
        "  update();\n"
        "}\n");
  // Space goes down in the second frame and stays down when the run ends.
  Write(home / "game" / "keys.txt", "2 key 32 down\n");
  TOptions options;
  options.headless = options.console = true;
  options.frames = 6;
  options.input = (home / "game" / "keys.txt").string();
  options.pageFile = (home / "game" / "page.cmml").string();
  std::string runs[2];
  for (std::string& out : runs) {
    TPlayerReporter reporter;
    SetReporter(&reporter);
    ::testing::internal::CaptureStdout();
    int status = RunPlayer(options, home.string(), reporter);
    out = ::testing::internal::GetCapturedStdout();
    SetReporter(nullptr);
    EXPECT_EQ(status, 0) << out;
    // Nothing points at the finished run any more.
    EXPECT_EQ(Screen().Host(), nullptr);
    EXPECT_EQ(Screen().Presenter(), nullptr);
    EXPECT_EQ(InputEvents().filter, nullptr);
    EXPECT_EQ(Mouse().frames, nullptr);
    EXPECT_EQ(Mouse().clock, nullptr);
    EXPECT_EQ(ScriptDialogs().stack.window, nullptr);
  }
  EXPECT_NE(runs[0].find("frame 4:"), std::string::npos) << runs[0];
  EXPECT_EQ(runs[0].find("frame 5:"), std::string::npos) << "System.exit ends the run";
  EXPECT_NE(runs[0].find("frame 1: 155 1 0 560\n"), std::string::npos) << runs[0];
  EXPECT_NE(runs[0].find("frame 3: 30 1 2 320\n"), std::string::npos) << "the game area follows the script";
  EXPECT_EQ(runs[1], runs[0]);
  fs::remove_all(home);
}

}  // namespace
}  // namespace mevok::test
