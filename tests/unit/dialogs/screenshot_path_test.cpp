// Where F12 puts its pictures: the pictures folder xdg-user-dir names (a stand-in
// program on PATH here), else the project's folder, never over an existing file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/dialogs/screenshot_path.h"

namespace mevok::test {
namespace {

namespace fs = std::filesystem;

// Gives each test a scratch tree with its own bin, Pictures and project folders, and a PATH that
// holds nothing but that bin. A test that never calls FakeXdgUserDir therefore runs with no
// xdg-user-dir at all, whatever the machine has installed.
class ScreenshotPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders; the
    // removal below clears what an aborted run with the same id left.
    root = fs::temp_directory_path() / ("mevok_shots_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "bin");
    fs::create_directories(root / "Pictures");
    fs::create_directories(root / "project");
    savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (root / "bin").c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", savedPath.c_str(), 1);
    fs::remove_all(root);
  }
  // A stand-in xdg-user-dir that prints `answer`.
  void FakeXdgUserDir(const std::string& answer) {
    fs::path program = root / "bin" / "xdg-user-dir";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is made executable. `answer` sits in single quotes, so it must not contain one itself.
    std::ofstream(program) << "#!/bin/sh\n[ \"$1\" = PICTURES ] || exit 1\necho '" << answer << "'\n";
    chmod(program.c_str(), 0755);
  }
  static bool WritePng(const std::string& path) {
    std::ofstream(path) << "png";
    return true;
  }

  fs::path root;
  std::string savedPath;
};

TEST_F(ScreenshotPathTest, GoesToThePicturesFolderUnderTheNextFreeNumber) {
  FakeXdgUserDir((root / "Pictures").string());
  std::ofstream(root / "Pictures" / "mevok-0001.png") << "mine";
  std::string path = SaveScreenshotFile((root / "project").string(), WritePng);
  EXPECT_EQ(path, (root / "Pictures" / "mevok-0002.png").string());
  std::ifstream mine(root / "Pictures" / "mevok-0001.png");
  std::string kept;
  mine >> kept;
  EXPECT_EQ(kept, "mine");
  // 0002 now exists from the first save, so the same request moves on to 0003.
  EXPECT_EQ(SaveScreenshotFile((root / "project").string(), WritePng), (root / "Pictures" / "mevok-0003.png").string());
}

TEST_F(ScreenshotPathTest, FallsBackToTheProjectFolder) {
  const std::string project = (root / "project" / "mevok-0001.png").string();
  // No xdg-user-dir at all; one naming a missing folder; one answering the home folder.
  EXPECT_EQ(SaveScreenshotFile((root / "project").string(), WritePng), project);
  // Removing the picture frees number 1, so the next case expects the same name again.
  fs::remove(project);
  FakeXdgUserDir((root / "nowhere").string());
  EXPECT_EQ(SaveScreenshotFile((root / "project").string(), WritePng), project);
  fs::remove(project);
  const char* home = std::getenv("HOME");
  // The home folder does exist, so this case shows it is turned down for being home, not for being
  // missing.
  if (home && fs::is_directory(home)) {
    FakeXdgUserDir(home);
    EXPECT_EQ(SaveScreenshotFile((root / "project").string(), WritePng), project);
  }
}

TEST_F(ScreenshotPathTest, AFailedWriteLeavesNoEmptyFile) {
  std::string path = SaveScreenshotFile((root / "project").string(), [](const std::string&) { return false; });
  EXPECT_EQ(path, "");
  // The writer here fails without touching its path, so an empty folder proves that nothing was
  // left behind under the chosen name.
  EXPECT_TRUE(fs::is_empty(root / "project"));
  EXPECT_EQ(ReserveScreenshotFile((root / "missing").string()), "");
}

TEST_F(ScreenshotPathTest, AFolderNameWithShellCharactersIsTakenAsItIs) {
  // A shell given this name unquoted would end the command at the semicolon and run x.
  fs::path odd = root / "Pictures" / "a;b $(x)";
  fs::create_directories(odd);
  FakeXdgUserDir(odd.string());
  EXPECT_EQ(SaveScreenshotFile((root / "project").string(), WritePng), (odd / "mevok-0001.png").string());
}

}  // namespace
}  // namespace mevok::test
