// The start-up's compiled snippets, kept in Temp for the next start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "compiler/compiler_state.h"
#include "compiler/snippet.h"
#include "compiler/snippet_cache.h"
#include "mini_kernel.h"
#include "runtime/convert.h"
#include "runtime/natives.h"
#include "runtime/text_encoding.h"

namespace mevok::test {
namespace {

namespace fs = std::filesystem;

class SnippetCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BindNativeTable(kObjectNatives, k.object);
    gRuntime.host.runSnippet = RunSnippet;
    home = fs::temp_directory_path() / ("mevok_snippets_" + std::to_string(getpid()));
    fs::create_directories(home);
    savedHome = gRuntime.tree.homeDir;
    gRuntime.tree.homeDir = home.string();
    gCompiler.snippets = TSnippetCache{};
  }
  void TearDown() override {
    gCompiler.snippets = TSnippetCache{};
    gRuntime.scriptEncoding = TScriptEncoding::ShiftJis;
    gRuntime.tree.homeDir = savedHome;
    fs::remove_all(home);
  }
  // A new start: what the last one kept is read from the file.
  static void NextStart() { gCompiler.snippets = TSnippetCache{}; }
  bool Stored(const std::string& text) {
    cls.reset(new TClassRecord("evalTest", ""));
    return gCompiler.snippets.Load(cls.get(), text);
  }
  int32_t Result() { return ToInt(*GlobalCell("$_tmp_valueOf")); }

  TMiniKernel k;
  fs::path home;
  std::string savedHome;
  std::unique_ptr<TClassRecord> cls;
};

TEST_F(SnippetCacheTest, TheStartUpsSnippetsRunFromTheFileAtTheNextStart) {
  const std::string text = "$_tmp_valueOf = 40 + 2;";
  ASSERT_EQ(EvalReport(text), kSnippetRan);
  gCompiler.snippets.EndStartUp();
  ASSERT_TRUE(fs::exists(TSnippetCache::FileName()));
  // Once the first frame is drawn, snippets are no longer kept.
  ASSERT_EQ(EvalReport("$_tmp_valueOf = 7;"), kSnippetRan);
  gCompiler.snippets.EndStartUp();

  NextStart();
  SetGlobal("$_tmp_valueOf", TValue::Int(0));
  ASSERT_TRUE(Stored(text));
  EXPECT_EQ(RunBodyToEnd(cls.get(), text), kSnippetRan);
  EXPECT_EQ(Result(), 42);
  EXPECT_FALSE(Stored("$_tmp_valueOf = 7;"));

  // The same text lexes otherwise in a UTF-8 project.
  NextStart();
  gRuntime.scriptEncoding = TScriptEncoding::Utf8;
  EXPECT_FALSE(Stored(text));
  gRuntime.scriptEncoding = TScriptEncoding::ShiftJis;

  // A file older than the player may hold an older compiler's code.
  struct stat self;
  ASSERT_EQ(stat("/proc/self/exe", &self), 0);
  fs::last_write_time(TSnippetCache::FileName(), fs::file_time_type::clock::from_sys(
                                                     std::chrono::system_clock::from_time_t(self.st_mtime) - std::chrono::hours(1)));
  NextStart();
  EXPECT_FALSE(Stored(text));
}

// `y` is a field of the snippet while the tree has no `y`; once the tree has a
// global value of that name, the stored code would write the wrong thing.
TEST_F(SnippetCacheTest, ANameTheTreeNowResolvesOtherwiseIsCompiledAgain) {
  const std::string text = "y = 5; $_tmp_valueOf = y;";
  ASSERT_EQ(EvalReport(text), kSnippetRan);
  gCompiler.snippets.EndStartUp();
  NextStart();
  ASSERT_TRUE(Stored(text));

  auto* y = new TGlobalValue("y", "");
  k.root->Add(y);
  NextStart();
  EXPECT_FALSE(Stored(text));
  EXPECT_EQ(EvalReport(text), kSnippetRan);
  EXPECT_EQ(ToInt(*y->GetValueCell()), 5);
  EXPECT_EQ(Result(), 5);
}

TEST_F(SnippetCacheTest, AFileCutShortOrForeignIsNotTaken) {
  ASSERT_EQ(EvalReport("$_tmp_valueOf = 1;"), kSnippetRan);
  const std::string whole = gCompiler.snippets.Serialize();
  TSnippetCache reader;
  ASSERT_TRUE(reader.Parse(whole));
  for (std::size_t n = 0; n < whole.size(); ++n) {
    if (n == std::string_view("mevok snippets 1\n").size()) continue;  // a cache of no entries
    EXPECT_FALSE(reader.Parse(std::string_view(whole).substr(0, n))) << n;
  }
  EXPECT_FALSE(reader.Parse("c127 not a snippet file"));

  // A damaged file on disk is read as none: the snippet compiles and runs.
  gCompiler.snippets.EndStartUp();
  std::ofstream(TSnippetCache::FileName(), std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() - 3);
  NextStart();
  EXPECT_EQ(EvalReport("$_tmp_valueOf = 1;"), kSnippetRan);
  EXPECT_EQ(Result(), 1);
}

}  // namespace
}  // namespace mevok::test
