// The cookie store: first match ignoring case, exact-case deletion on set,
// reading the program folder's file and writing it back whole, and files that
// are not settings files.
#include "host/cookies.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "mini_kernel.h"
#include "runtime/resource.h"

namespace mevok::test {
namespace {

namespace fs = std::filesystem;

// A line counts when it starts with env:, in capitals or not, and holds an '='. A missing name and
// an empty value both give an empty string, so Get cannot tell them apart.
TEST(Cookies, GetFindsTheFirstLineIgnoringCase) {
  TCookieStore store;
  store.LoadText("env:WbDelay=120\r\nENV:statusBar=0\r\nenv:statusbar=1\nenv:empty=\nenv:a=b=c\nnoise\n");
  EXPECT_EQ(store.Get("WbDelay"), "120") << "CR LF line ends";
  EXPECT_EQ(store.Get("statusBar"), "0") << "the first of two lines";
  EXPECT_EQ(store.Get("STATUSBAR"), "0");
  EXPECT_EQ(store.Get("empty"), "");
  EXPECT_EQ(store.Get("a"), "b=c") << "the value runs from the first '='";
  EXPECT_EQ(store.Get("missing"), "");
  EXPECT_EQ(store.Get("noise"), "");
}

// Set deletes the lines that begin with exactly env:name= and then appends one, so setting a value
// twice leaves a single line, at the end.
TEST(Cookies, SetReplacesItsOwnLinesAndAppends) {
  TCookieStore store;
  store.LoadText("ENV:statusBar=0\nenv:statusBar=1\nenv:other=x\n");
  store.Set("statusBar", "0");
  store.Set("statusBar", "0");
  // The upper-case line is not deleted, so Get still finds it first.
  EXPECT_EQ(store.Lines(), (std::vector<std::string>{"ENV:statusBar=0", "env:other=x", "env:statusBar=0"}));
  store.Set("statusBar", "1");
  EXPECT_EQ(store.Get("statusBar"), "0");
  EXPECT_EQ(store.Lines().back(), "env:statusBar=1");
  // A name that is a prefix of another deletes only its own lines.
  store.Set("status", "s");
  // Two statusBar lines, other and the new status make four. Matching without the '=' would have
  // deleted env:statusBar=1 as well.
  EXPECT_EQ(store.Lines().size(), 4u);
  EXPECT_EQ(store.Get("status"), "s");
}

class CookieFile : public ::testing::Test {
 protected:
  CookieFile() {
    home = fs::temp_directory_path() / ("mevok_cookies_" + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "kernel");
    saved = gRuntime.tree.homeDir;
    gRuntime.tree.homeDir = home.string();
  }
  ~CookieFile() override {
    gRuntime.tree.homeDir = saved;
    Cookies().Clear();
    fs::remove_all(home);
  }
  void Write(const std::string& content) {
    std::ofstream(home / "kernel" / "cookies.INI", std::ios::binary) << content;
  }

  TRecordingReporter reporter;  // installed by the tests that look at the console
  fs::path home;
  std::string saved;
};

TEST_F(CookieFile, LoadsTheProgramFoldersFileFoundIgnoringCase) {
  Write("env:AutoLoadPage=/games/a.mevok\r\nenv:RecentPage0=/games/b.mevok\r\n");
  SetCookie("stale", "1");
  LoadCookies();
  EXPECT_EQ(GetCookie("AutoLoadPage"), "/games/a.mevok");
  EXPECT_EQ(GetCookie("recentpage0"), "/games/b.mevok");
  EXPECT_EQ(GetCookie("stale"), "") << "loading starts afresh";

  fs::remove(home / "kernel" / "cookies.INI");
  LoadCookies();
  EXPECT_TRUE(Cookies().Lines().empty()) << "no file, no settings";
}

TEST_F(CookieFile, MalformedFilesAreReportedAndNeverCrash) {
  SetReporter(&reporter);
  // Three lines are ignored: the garbage, the lone '=' and the one of NUL bytes. The line env:=x
  // counts, as a setting with an empty name.
  const char text[] = "\xff\xfe garbage\n=\nenv:=x\nenv:statusBar=0\n\0\0\0\nenv:WbDelay=50";
  // The length is passed because the text holds NUL bytes, at which a plain C string would end;
  // the 1 taken off is the literal's terminator.
  Write(std::string(text, sizeof text - 1));
  LoadCookies();
  EXPECT_EQ(GetCookie("statusBar"), "0");
  EXPECT_EQ(GetCookie("WbDelay"), "50") << "the last line needs no line end";
  EXPECT_EQ(GetCookie(""), "x");
  ASSERT_EQ(reporter.console.size(), 1u);
  EXPECT_NE(reporter.console[0].find("lines that are not settings were ignored: 3"), std::string::npos)
      << reporter.console[0];

  // Cleared before the next load, so that the count of 1 covers that load alone.
  reporter.console.clear();
  Write(std::string(TCookieStore::kMaxFileSize + 1, 'x'));
  LoadCookies();
  EXPECT_TRUE(Cookies().Lines().empty());
  ASSERT_EQ(reporter.console.size(), 1u);
  EXPECT_NE(reporter.console[0].find("too large"), std::string::npos);

  reporter.console.clear();
  fs::remove(home / "kernel" / "cookies.INI");
  // A folder in the file's place is found by name but cannot be read as a file.
  fs::create_directory(home / "kernel" / "Cookies.ini");
  LoadCookies();
  EXPECT_TRUE(Cookies().Lines().empty());
  ASSERT_EQ(reporter.console.size(), 1u);
  EXPECT_NE(reporter.console[0].find(" cannot be read."), std::string::npos);
  // The reporter is a member and goes away with the fixture, so it is uninstalled first.
  SetReporter(nullptr);
}

TEST_F(CookieFile, ChangesSurviveTheNextStart) {
  Write("env:RecentPage0=/games/b.cmml\n");
  LoadCookies();
  SetCookie("statusBar", "0");
  SetCookie("drawingMethod", "3");
  SetCookie("drawingMethod", "2");
  Cookies().Clear();  // the player ends
  LoadCookies();
  EXPECT_EQ(GetCookie("statusBar"), "0");
  EXPECT_EQ(GetCookie("drawingMethod"), "2");
  EXPECT_EQ(GetCookie("RecentPage0"), "/games/b.cmml");
  // Written into the file that was found, not beside it in another case.
  EXPECT_FALSE(fs::exists(home / "kernel" / "Cookies.ini"));

  // Without a file one is made.
  fs::remove(home / "kernel" / "cookies.INI");
  LoadCookies();
  SetCookie("sound", "0");
  LoadCookies();
  EXPECT_EQ(GetCookie("sound"), "0");
}

TEST_F(CookieFile, ADamagedFileIsReadAsFarAsItGoesAndWrittenClean) {
  SetReporter(&reporter);
  const char text[] = "env:statusBar=0\n\xff\x00\x13garbage\nenv:WbDelay=50\nenv:Recent";
  Write(std::string(text, sizeof text - 1));
  LoadCookies();
  EXPECT_EQ(GetCookie("statusBar"), "0");
  EXPECT_EQ(GetCookie("WbDelay"), "50");
  SetCookie("sound", "1");
  std::ifstream in(home / "kernel" / "cookies.INI", std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, "env:statusBar=0\nenv:WbDelay=50\nenv:sound=1\n");
  SetReporter(nullptr);
}

// The new text goes into a file of its own that then takes the old one's
// name: a link to the old file keeps the old text, and a write that cannot
// finish leaves the old file and no stray file behind.
TEST_F(CookieFile, TheFileIsReplacedWholeOrNotAtAll) {
  Write("env:statusBar=1\n");
  fs::path file = home / "kernel" / "cookies.INI";
  fs::create_hard_link(file, home / "old");
  LoadCookies();
  SetCookie("statusBar", "0");
  std::ifstream old(home / "old");
  std::string oldText((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
  EXPECT_EQ(oldText, "env:statusBar=1\n");
  EXPECT_EQ(fs::file_size(file), std::string("env:statusBar=0\n").size());
  auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(home / "kernel")) names.push_back(e.path().filename().string());
    return names;
  };
  EXPECT_EQ(entries(), std::vector<std::string>{"cookies.INI"});

  // A folder where the file should be: the write fails, is reported once,
  // and the player goes on with its settings in memory.
  SetReporter(&reporter);
  fs::remove(file);
  fs::create_directories(file / "inside");
  LoadCookies();
  reporter.console.clear();
  SetCookie("statusBar", "1");
  SetCookie("sound", "0");
  EXPECT_EQ(reporter.console.size(), 1u);
  EXPECT_EQ(GetCookie("sound"), "0");
  EXPECT_TRUE(fs::is_directory(file / "inside"));
  EXPECT_EQ(entries(), std::vector<std::string>{"cookies.INI"});
  SetReporter(nullptr);
}

}  // namespace
}  // namespace mevok::test
