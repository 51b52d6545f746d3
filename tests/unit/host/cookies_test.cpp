// The cookie store: first match ignoring case, exact-case deletion on set,
// reading the program folder's file, and files that are not settings files.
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

// Points the global gHomeDir at a scratch folder and puts the old value back afterwards. The
// process id in the folder's name keeps test processes that run together apart.
class CookieFile : public ::testing::Test {
 protected:
  CookieFile() {
    home = fs::temp_directory_path() / ("mevok_cookies_" + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "kernel");
    saved = gHomeDir;
    gHomeDir = home.string();
  }
  ~CookieFile() override {
    gHomeDir = saved;
    // The store is global too and would carry its lines into later tests.
    Cookies().Clear();
    fs::remove_all(home);
  }
  // The odd capitals of the name make finding it depend on a lookup that ignores case; binary mode
  // keeps the line ends as given.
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
  // Changes stay in memory.
  SetCookie("AutoLoadPage", "/games/c.mevok");
  LoadCookies();
  EXPECT_EQ(GetCookie("AutoLoadPage"), "/games/a.mevok");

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

}  // namespace
}  // namespace mevok::test
