// The web ranking: parameters, the address with its identifier, the browser
// budget on a test clock, and the opener started with an exact argument vector
// (a recorder script writes the argv it got).
#include "host/ranking.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/host_natives.h"
#include "host/url_opener.h"
#include "native_harness.h"
#include "platform/shell.h"
#include "runtime/sjis.h"

namespace mevok::test {
namespace {

namespace fs = std::filesystem;

TEST(RankingIdentifier, FollowsTheKeyHalvesAndWrapsAtSixteenBits) {
  // "ab" under high half 2, low half 1: (97*1*1)*13 = 1261, then (1261 + 98*2*2)*13 = 21489.
  EXPECT_EQ(RankingIdentifier({"ab"}, 0x00020001), 21489);
  // The lone c starts again at position 1, giving 99 * 13 = 1287, and 21489 xor 1287 is 22262.
  // Positions do not run on from the line before, which is why swapping whole lines leaves the
  // result alone.
  EXPECT_EQ(RankingIdentifier({"ab", "c"}, 0x00020001), 21489 ^ (99 * 13));
  EXPECT_EQ(RankingIdentifier({"c", "ab"}, 0x00020001), 21489 ^ (99 * 13)) << "lines combine with xor";
  // Here the first step is 98 * 13 = 1274 and the second (1274 + 97 * 2 * 2) * 13 = 21606, so the
  // same two letters in the other order give another number.
  EXPECT_EQ(RankingIdentifier({"ba"}, 0x00020001), 21606) << "positions count";
  // A line of 305 bytes under a large key drives the running value far past 65535, so this number
  // pins how the arithmetic wraps.
  EXPECT_EQ(RankingIdentifier({"name=" + std::string(300, 'x')}, 0xDEADBEEF), 6888);
  // With no lines there is nothing to combine and the result is 0 whatever the key. An address
  // without parameters therefore ends in ID=0.
  EXPECT_EQ(RankingIdentifier({}, 0xDEADBEEF), 0);
}

// The fixture is itself the world handed to the ranking: NowMs answers from a field the tests move
// by hand, and Open records the address instead of starting a program.
class RankingTest : public ::testing::Test, public TRankingWorld {
 protected:
  RankingTest() : ranking(this) {
    SetReporter(&reporter);
    // The two hash hooks feed the key, so they answer fixed numbers here. Id mixes the same two
    // numbers with kRankingKeyConstant, and the values in both places must be changed together.
    gRuntime.host.projectFileHash = [] { return 0x12345678u; };
    gRuntime.host.bootHashSum = [] { return 0x0F0F0F0Fu; };
  }
  ~RankingTest() override {
    gRuntime.host.projectFileHash = nullptr;
    gRuntime.host.bootHashSum = nullptr;
    // The reporter is a member of this fixture, so the global pointer to it is cleared before the
    // member is destroyed.
    SetReporter(nullptr);
  }
  std::string Id(const std::vector<std::string>& entries) {
    return std::to_string(RankingIdentifier(entries, 0x12345678u ^ 0x0F0F0F0Fu ^ kRankingKeyConstant));
  }

  int64_t NowMs() override { return now; }
  void Open(const std::string& address) override { opened.push_back(address); }

  int64_t now = 1000;
  std::vector<std::string> opened;
  TRecordingReporter reporter;
  TRanking ranking;
};

TEST_F(RankingTest, AddressCarriesTheEncodedParametersAndTheIdentifier) {
  EXPECT_EQ(ranking.BuildAddress("http://r.example/post"), "http://r.example/post?ID=0");
  ranking.SetParam("score", "120");
  ranking.SetParam("name", "A B&C");
  // Names are compared ignoring case. The entry keeps its place in front of name but takes the new
  // spelling and value, which matters because the identifier depends on the bytes of the line.
  ranking.SetParam("SCORE", "130");  // replaced in place
  ranking.SetParam("gone", "x");
  ranking.SetParam("Gone", "");  // removed
  // An empty value for a name that is not there adds no entry.
  ranking.SetParam("nothing", "");
  EXPECT_EQ(ranking.Params(), (std::vector<std::string>{"SCORE=130", "name=A B&C"}));
  // The literal number ties Id to a known result; the expectation below uses Id alone and would
  // not notice a change that hit both sides.
  EXPECT_EQ(Id({"SCORE=130", "name=A B&C"}), "29364") << "the identifier hashes the raw entries";
  EXPECT_EQ(ranking.BuildAddress("http://r.example/post"),
            "http://r.example/post?SCORE=130&name=A%20B%26C&ID=" + Id({"SCORE=130", "name=A B&C"}));

  ranking.ClearParams();
  // The name is the bytes 91 BE 98 59 in Shift-JIS. The last one is the letter Y in ASCII, so it
  // stays plain while the other three are percent-encoded.
  ranking.SetParam("name", Sjis("太郎"));
  EXPECT_EQ(ranking.BuildAddress("http://r.example/a b"),
            "http://r.example/a%20b?name=%91%BE%98Y&ID=" + Id({"name=" + Sjis("太郎")}));
}

TEST_F(RankingTest, OnlyWebAddressesAreOpened) {
  ranking.SetParam("score", "1");
  for (const char* address :
       {"https://r.example/", "ftp://r.example/", " http://r.example/", "HTTP://r.example/", ""}) {
    EXPECT_FALSE(ranking.OpenBrowser(address)) << address;
  }
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(reporter.ErrorTexts(), std::vector<std::string>(5, "URL must start with http://"));
  EXPECT_EQ(ranking.Params().size(), 1u) << "parameters are kept";
  // A refused address costs nothing from the budget, so all six openings remain for the valid one
  // below.
  EXPECT_EQ(ranking.OpeningsLeft(), 6);
  EXPECT_TRUE(ranking.OpenBrowser("http://r.example/"));
  EXPECT_EQ(opened, std::vector<std::string>{"http://r.example/?score=1&ID=" + Id({"score=1"})});
  EXPECT_TRUE(ranking.Params().empty()) << "emptied after an opening";
}

TEST_F(RankingTest, SixOpeningsPerMinute) {
  for (int i = 0; i < 6; ++i) {
    // The six openings fall between 1000 and 1750 on the test clock, so the wait below counts from
    // 1750.
    now = 1000 + 150 * i;
    EXPECT_TRUE(ranking.OpenBrowser("http://r.example/")) << i;
  }
  // The parameter shows that an opening refused for the budget keeps the entries, just as a
  // refused address does.
  ranking.SetParam("score", "9");
  EXPECT_FALSE(ranking.OpenBrowser("http://r.example/"));
  EXPECT_EQ(reporter.ErrorTexts(), std::vector<std::string>{"Web Browser cannot be opened more than 6 times/min."});
  EXPECT_EQ(ranking.Params().size(), 1u);
  EXPECT_EQ(opened.size(), 6u);

  now = 1750 + 60000;  // exactly ten seconds per used opening since the last: not yet
  EXPECT_FALSE(ranking.OpenBrowser("http://r.example/"));
  // Six used openings need more than 6 * 10000 ms of quiet. At 61750 exactly 60000 have passed and
  // the call fails; at 61751 it succeeds. The refused call in between does not restart the wait.
  now += 1;
  EXPECT_TRUE(ranking.OpenBrowser("http://r.example/"));
  EXPECT_EQ(ranking.OpeningsLeft(), 5) << "all six were back";

  // One used opening comes back after ten quiet seconds.
  now += 10001;
  EXPECT_TRUE(ranking.OpenBrowser("http://r.example/"));
  EXPECT_EQ(ranking.OpeningsLeft(), 5);
  // Only 9000 ms have passed with one opening used, less than the 10000 needed, so nothing comes
  // back and the count drops from 5 to 4.
  now += 9000;
  EXPECT_TRUE(ranking.OpenBrowser("http://r.example/"));
  EXPECT_EQ(ranking.OpeningsLeft(), 4);
}

// The real opener, through the natives: a recorder script stands in for
// xdg-open and writes the argument count and every argument, one per line.
class RankingOpener : public ::testing::Test, public TNativeHarness {
 protected:
  RankingOpener() {
    dir = fs::temp_directory_path() / ("mevok_opener_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    recorder = dir / "recorder.sh";
    // The script writes to argv.tmp and renames it at the end, so argv.txt appears with its full
    // contents. It prints the count, then its own path, then the arguments.
    std::ofstream(recorder) << "#!/bin/sh\n"
                               "{ echo \"$#\"; for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done; } > \""
                            << (dir / "argv.tmp").string() << "\"\nmv \"" << (dir / "argv.tmp").string() << "\" \""
                            << (dir / "argv.txt").string() << "\"\n";
    // The opener is started as a program, so the script needs the execute permission.
    fs::permissions(recorder, fs::perms::owner_all);
    const char* old = std::getenv("MEVOK_URL_OPENER");
    // The old value is copied before setenv replaces it. An unset and an empty variable both
    // become an empty string, and the destructor unsets the variable for either.
    savedOpener = old ? old : "";
    setenv("MEVOK_URL_OPENER", recorder.c_str(), 1);
    cls = DeclareClass("Ranking", {"_n_setParam", "_n_clearParam", "_n_openBrowser"});
    BindNativeTable(kRankingNatives, cls);
  }
  ~RankingOpener() override {
    if (savedOpener.empty())
      unsetenv("MEVOK_URL_OPENER");
    else
      setenv("MEVOK_URL_OPENER", savedOpener.c_str(), 1);
    // TheRanking is shared by the whole process, so parameters left by a failed test would
    // otherwise reach the next one.
    TheRanking().ClearParams();
    fs::remove_all(dir);
  }
  std::vector<std::string> RecordedArgv() {
    // The recorder runs as a process of its own, so it is reaped before its output is read.
    ReapOpeners(true);
    std::ifstream in(dir / "argv.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path dir, recorder;
  std::string savedOpener;
  TClassRecord* cls;
};

TEST_F(RankingOpener, StartsTheOpenerWithTheAddressAsItsOnlyArgument) {
  EXPECT_EQ(OpenerCommand(), recorder.string());
  Call(cls, "_n_setParam", {TValue::Null(), Str("score"), Str("120")});
  Call(cls, "_n_setParam", {TValue::Null(), Str("name"), Str("$(touch pwned); 'x'")});
  Call(cls, "_n_setParam", {TValue::Null(), Str("dropped")});  // too few arguments
  EXPECT_EQ(TheRanking().Params().size(), 2u);
  // No shell sees the address: its quote, semicolon and $( stay literal.
  const std::string address = "http://r.example/rank;$(touch${IFS}pwned)'";
  Call(cls, "_n_openBrowser", {TValue::Null(), Str(address)});
  // The parameter value is percent-encoded, while the signs in the address itself pass unchanged.
  // The address holds no space, since that would become %20.
  std::string expected = address + "?score=120&name=%24%28touch%20pwned%29%3B%20%27x%27&ID=" +
                         std::to_string(RankingIdentifier({"score=120", "name=$(touch pwned); 'x'"}, RankingKey()));
  EXPECT_EQ(RecordedArgv(), (std::vector<std::string>{"1", recorder.string(), expected}));
  // A shell that ran either text would have created pwned in its working directory.
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  EXPECT_TRUE(TheRanking().Params().empty());

  Call(cls, "_n_setParam", {TValue::Null(), Str("a"), Str("1")});
  Call(cls, "_n_clearParam", {TValue::Null()});
  EXPECT_TRUE(TheRanking().Params().empty());
}

// The caller gets -1 instead of an exception, so a system without an opener does not stop the
// game.
TEST(UrlOpener, AMissingOpenerIsNotAnError) {
  setenv("MEVOK_URL_OPENER", "/nonexistent/opener", 1);
  EXPECT_EQ(OpenUrl("http://r.example/"), -1);
  unsetenv("MEVOK_URL_OPENER");
  EXPECT_EQ(OpenerCommand(), "xdg-open");
}

// The opener is given web addresses and local documents only: never another
// scheme, an option, or a text with control bytes (the help target comes from
// the game's project file).
TEST(UrlOpener, OpensOnlyWebAddressesAndExistingFiles) {
  const std::string existing = std::string(MEVOK_TEST_DATA) + "/message_table.ini";
  for (auto [url, openable] : {std::pair{std::string("http://r.example/a?b=1"), true},
                               std::pair{std::string("HTTPS://r.example/"), true},
                               std::pair{existing, true},
                               std::pair{std::string("file:///etc/passwd"), false},
                               std::pair{std::string("javascript:alert(1)//http://"), false},
                               std::pair{std::string("--help http://r.example/"), false},
                               std::pair{std::string("http://r.example/\n--x"), false},
                               std::pair{std::string("http://"), false},
                               std::pair{std::string("/nonexistent/help.html"), false},
                               std::pair{std::string("relative/help.html"), false}})
    EXPECT_EQ(IsOpenableAddress(url), openable) << url;
}

}  // namespace
}  // namespace mevok::test
