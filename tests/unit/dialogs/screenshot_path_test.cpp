// Where F12 puts its pictures: the pictures folder xdg-user-dir names (a stand-in
// program on PATH here), else ~/Pictures, never a game's folder nor over an
// existing file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/dialogs/screenshot_path.h"

namespace mevok::test {
namespace {

namespace fs = std::filesystem;

class ScreenshotPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("mevok_shots_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "bin");
    fs::create_directories(root / "Pictures");
    fs::create_directories(root / "home");
    savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("PATH", (root / "bin").c_str(), 1);
    setenv("HOME", (root / "home").c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", savedPath.c_str(), 1);
    setenv("HOME", savedHome.c_str(), 1);
    fs::remove_all(root);
  }
  // A stand-in xdg-user-dir that prints `answer`.
  void FakeXdgUserDir(const std::string& answer) {
    fs::path program = root / "bin" / "xdg-user-dir";
    std::ofstream(program) << "#!/bin/sh\n[ \"$1\" = PICTURES ] || exit 1\necho '" << answer << "'\n";
    chmod(program.c_str(), 0755);
  }
  static bool WritePng(const std::string& path) {
    std::ofstream(path) << "png";
    return true;
  }

  fs::path root;
  std::string savedPath, savedHome;
};

TEST_F(ScreenshotPathTest, GoesToThePicturesFolderUnderTheNextFreeNumber) {
  FakeXdgUserDir((root / "Pictures").string());
  std::ofstream(root / "Pictures" / "mevok-0001.png") << "mine";
  std::string path = SaveScreenshotFile(WritePng);
  EXPECT_EQ(path, (root / "Pictures" / "mevok-0002.png").string());
  std::ifstream mine(root / "Pictures" / "mevok-0001.png");
  std::string kept;
  mine >> kept;
  EXPECT_EQ(kept, "mine");
  EXPECT_EQ(SaveScreenshotFile(WritePng), (root / "Pictures" / "mevok-0003.png").string());
}

TEST_F(ScreenshotPathTest, FallsBackToPicturesInTheHomeFolder) {
  const std::string inHome = (root / "home" / "Pictures" / "mevok-0001.png").string();
  // No xdg-user-dir at all (~/Pictures is made); one naming a missing folder;
  // one answering the home folder, as it does for a user without a pictures folder.
  EXPECT_EQ(SaveScreenshotFile(WritePng), inHome);
  fs::remove_all(root / "home" / "Pictures");
  FakeXdgUserDir((root / "nowhere").string());
  EXPECT_EQ(SaveScreenshotFile(WritePng), inHome);
  fs::remove(inHome);
  FakeXdgUserDir((root / "home").string());
  EXPECT_EQ(SaveScreenshotFile(WritePng), inHome);
  // Without a home folder there is nowhere to save.
  fs::remove(inHome);
  fs::remove(root / "bin" / "xdg-user-dir");
  unsetenv("HOME");
  EXPECT_EQ(SaveScreenshotFile(WritePng), "");
}

TEST_F(ScreenshotPathTest, AFailedWriteLeavesNoEmptyFile) {
  FakeXdgUserDir((root / "Pictures").string());
  std::string path = SaveScreenshotFile([](const std::string&) { return false; });
  EXPECT_EQ(path, "");
  EXPECT_TRUE(fs::is_empty(root / "Pictures"));
  EXPECT_EQ(ReserveScreenshotFile((root / "missing").string()), "");
}

TEST_F(ScreenshotPathTest, AFolderNameWithShellCharactersIsTakenAsItIs) {
  fs::path odd = root / "Pictures" / "a;b $(x)";
  fs::create_directories(odd);
  FakeXdgUserDir(odd.string());
  EXPECT_EQ(SaveScreenshotFile(WritePng), (odd / "mevok-0001.png").string());
}

}  // namespace
}  // namespace mevok::test
