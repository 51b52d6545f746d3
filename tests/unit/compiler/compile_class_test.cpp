// The compile driver and snippets, on the hand-built kernel.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "compiler/classfile.h"
#include "compiler/compile_class.h"
#include "compiler/lexer.h"
#include "host/script_files.h"
#include "compiler/snippet.h"
#include "mini_kernel.h"
#include "runtime/convert.h"
#include "runtime/natives.h"

namespace mevok::test {
namespace {

class CompileClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BindNativeTable(kObjectNatives, k.object);  // the mini kernel declares few of them: their reports go
    BindNativeTable(kObjectMathNatives, k.object);
    gRuntime.host.runSnippet = RunSnippet;
    gRuntime.host.runOnDestroy = RunOnDestroy;
    k.reporter.errors.clear();
  }
  // A class record outside the tree, without a source file (never cached).
  TClassRecord* Fresh(const char* name) {
    cls.reset(new TClassRecord(name, ""));
    return cls.get();
  }
  TMiniKernel k;
  std::unique_ptr<TClassRecord> cls;
};

TEST_F(CompileClassTest, ANulByteIsASyntaxErrorAtItsPosition) {
  TClassRecord* c = Fresh("WithNul");
  std::string text = "extends Object;\nx = 1;\n";
  text += '\0';
  text += "y = 2;\n";
  EXPECT_FALSE(CompileClassText(c, text, true));
  EXPECT_TRUE(c->compileFailed);
  EXPECT_FALSE(c->compiled);
  ASSERT_EQ(k.reporter.errors.size(), 1u);
  EXPECT_EQ(k.reporter.errors[0].text, "Syntax Error: NUL byte in the text");
  ASSERT_EQ(k.reporter.errors[0].trace.size(), 1u);
  EXPECT_EQ(k.reporter.errors[0].trace[0].position, std::to_string(text.find('\0')));
}

TEST_F(CompileClassTest, BadSourcesFailCleanly) {
  const char* sources[] = {
      "extends Object; x = \"unterminated;",
      "extends Object; /* never closed",
      "extends Object; x = 1 +;",
      "extends Object; x = \x82;",  // a lead byte with nothing after it
      "extends Object; x = 99999999999;",
  };
  for (const char* text : sources) {
    SCOPED_TRACE(text);
    TClassRecord* c = Fresh("Bad");
    k.reporter.errors.clear();
    bool ok = CompileClassText(c, text, true);
    // Either a clean failure with a report, or a class that compiles; never a crash.
    if (!ok) {
      EXPECT_EQ(k.reporter.errors.size(), 1u);
    }
  }
}

// A syntax error is reported where the parse got furthest, saying in an
// author's words what was missing there and what stands there.
TEST_F(CompileClassTest, SyntaxErrorsSayWhatWasExpectedWhere) {
  struct Row {
    const char* text;
    const char* at;  // the text from where the error is reported; "" for the end
    const char* message;
  };
  const Row rows[] = {
      // a ')' missing inside a for body: at the ';', not at the 'for', naming where the '(' opened
      {"extends Object;\nfor (i = 0; i < 3; i++) {\n  print(i;\n}\n", ";\n}",
       "Syntax Error: missing ')' to close the '(' at 3:8"},
      {"extends Char;\nwhile (1 { update(); }\n", "{ update", "Syntax Error: missing ')' to close the '(' at 2:7"},
      {"while (1) { x = 1;", "", "Syntax Error: missing '}' to close the '{' at 1:11"},
      // the innermost bracket that is still open, not the first
      {"x = a(b, (c + d);", ";", "Syntax Error: missing ')' to close the '(' at 1:6"},
      {"extends Char; p = -1; x = (1 + ; update();", "; update", "Syntax Error: expected an expression near ';'"},
      {"x = 1\ny = 2;", "y = 2", "Syntax Error: expected ';' after the statement near 'y'"},
      {"x = 1; }", "}", "Syntax Error: expected a statement near '}'"},
      // a short list is named
      {"function f(a,) { }", ") {", "Syntax Error: expected a name near ')'"},
      {"x = \"abc);\n", "\"abc", "Syntax Error: unterminated string"},
      {"x = 1; y = \"a\" + \"b;", "\"b;", "Syntax Error: unterminated string"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    TClassRecord* c = Fresh("Bad");
    k.reporter.errors.clear();
    EXPECT_FALSE(CompileClassText(c, row.text, true));
    ASSERT_EQ(k.reporter.errors.size(), 1u);
    EXPECT_EQ(k.reporter.errors[0].text, row.message);
    std::string text = row.text;
    std::size_t at = *row.at ? text.find(row.at) : text.find_last_not_of("\n") + 1;
    ASSERT_EQ(k.reporter.errors[0].trace.size(), 1u);
    EXPECT_EQ(k.reporter.errors[0].trace[0].position, std::to_string(at));
  }
}

// A class file written before the player program last changed holds code of
// an older compiler: the class is compiled from its source again.
TEST_F(CompileClassTest, AClassFileOlderThanThePlayerIsNotUsed) {
  namespace fs = std::filesystem;
  const fs::path home = fs::temp_directory_path() / ("mevok_stale_" + std::to_string(getpid()));
  fs::create_directories(home);
  const std::string savedHome = gRuntime.tree.homeDir;
  gRuntime.tree.homeDir = home.string();
  const std::string src = (home / "Cached.mevok").string();
  std::ofstream(src) << "extends Object; x = 1;";
  const std::string text = "extends Object; x = 1;";
  const fs::path cache = fs::path(TempDir()) / ClassFileName(src, gRuntime.tree.homeDir);

  struct stat self;
  ASSERT_EQ(stat("/proc/self/exe", &self), 0);
  const auto program = fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(self.st_mtime));
  auto compileAgain = [&] {
    cls.reset(new TClassRecord("Cached", src));
    EXPECT_TRUE(CompileClassText(cls.get(), text, true));
    EXPECT_TRUE(cls->compiled);
  };
  fs::last_write_time(src, program - std::chrono::hours(2));
  compileAgain();
  ASSERT_TRUE(fs::exists(cache));

  // Newer than the program and the source: loaded, not written again.
  fs::last_write_time(cache, program + std::chrono::hours(1));
  compileAgain();
  EXPECT_EQ(fs::last_write_time(cache), program + std::chrono::hours(1));

  // Older than the program: compiled from source and written anew.
  fs::last_write_time(cache, program - std::chrono::hours(1));
  compileAgain();
  EXPECT_GT(fs::last_write_time(cache), program - std::chrono::hours(1));

  gRuntime.tree.homeDir = savedHome;
  fs::remove_all(home);
}

// A source edited while its old text compiles (here: right after it was read)
// must not leave a class file that later starts take for the new text.
TEST_F(CompileClassTest, ASourceEditedDuringItsCompileIsCompiledAgainLater) {
  namespace fs = std::filesystem;
  const fs::path home = fs::temp_directory_path() / ("mevok_edited_" + std::to_string(getpid()));
  fs::create_directories(home);
  const std::string savedHome = gRuntime.tree.homeDir;
  gRuntime.tree.homeDir = home.string();
  const std::string src = (home / "Edited.mevok").string();
  std::ofstream(src) << "extends Object; version = 1;";
  auto readFile = [&] {
    std::ifstream in(src);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  auto compile = [&](const std::function<std::string()>& read) {
    cls.reset(new TClassRecord("Edited", src));
    EXPECT_TRUE(CompileClassSource(cls.get(), read, true));
    EXPECT_EQ(cls->FieldIndex("version"), 0);
  };
  compile([&] {
    std::string text = readFile();
    std::ofstream(src) << "extends Object; version = 2; more = 1;";  // within the same second
    return text;
  });
  EXPECT_EQ(cls->fieldNames.Count(), 1) << "this run compiled the text it read";

  compile(readFile);
  EXPECT_EQ(cls->fieldNames.Count(), 2) << "the next start compiles the edited text";
  compile(readFile);
  EXPECT_EQ(cls->fieldNames.Count(), 2) << "and caches it";

  gRuntime.tree.homeDir = savedHome;
  fs::remove_all(home);
}

std::string Nested(int levels, const std::string& open, const std::string& inner, const std::string& close) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += open;
  text += inner;
  for (int i = 0; i < levels; ++i) text += close;
  return text;
}

// Generated code nests deeply and holds long strings: up to the documented
// limits it compiles; beyond them each limit has its own message.
TEST_F(CompileClassTest, LimitsAreGenerousAndNamedWhenPassed) {
  const struct {
    std::string text;
    const char* message;  // nullptr: compiles
  } rows[] = {
      {"x = " + Nested(1000, "(", "1", ")") + ";", nullptr},
      {"x = " + Nested(1000, "f(", "1", ")") + ";\nfunction f(a) { return a; }", nullptr},
      {Nested(1000, "{", "x = 1;", "}"), nullptr},
      {Nested(1000, "if (1) ", "x = 1;", ""), nullptr},
      {Nested(1000, "while (0) { ", "x = 1;", "}"), nullptr},
      {"s = \"" + std::string(kMaxStringBytes, 'a') + "\";", nullptr},
      {"x = " + Nested(20000, "(", "1", ")") + ";",
       "Syntax Error: nested too deeply: the limit is 1000 levels of parentheses, calls, blocks or statements"},
      {Nested(20000, "{", "x = 1;", "}"),
       "Syntax Error: nested too deeply: the limit is 1000 levels of parentheses, calls, blocks or statements"},
      {"s = \"" + std::string(kMaxStringBytes + 1, 'a') + "\";",
       "Syntax Error: string constant too long: the limit is 1048576 bytes"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text.substr(0, 40));
    TClassRecord* c = Fresh("Deep");
    k.reporter.errors.clear();
    bool failed = !CompileClassText(c, row.text, true);
    if (!row.message) {
      EXPECT_FALSE(failed);
      EXPECT_TRUE(k.reporter.errors.empty());
    } else {
      EXPECT_TRUE(failed);
      ASSERT_EQ(k.reporter.errors.size(), 1u);
      EXPECT_EQ(k.reporter.errors[0].text, row.message);
    }
  }
}

TEST_F(CompileClassTest, AClassWaitsForItsSuperclass) {
  TClassRecord* waiting = k.NewClass("Waiting", nullptr);
  waiting->compiled = false;
  TClassRecord* c = Fresh("Child");
  EXPECT_TRUE(CompileClassText(c, "extends Waiting; x = 1;", true));
  EXPECT_FALSE(c->compiled);
  EXPECT_FALSE(c->compileFailed);
  EXPECT_TRUE(k.reporter.errors.empty());
}

TEST_F(CompileClassTest, SnippetsRunInThrowAwayClasses) {
  int32_t before = SnippetCounter();
  TValue* v = ValueOf("1 + 2");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->tag, vtInt);
  EXPECT_EQ(v->i, 3);
  EXPECT_EQ(EvalReport("$_tmp_valueOf = 7;"), 0);
  EXPECT_EQ(ToInt(*GlobalCell("$_tmp_valueOf")), 7);
  EXPECT_EQ(SnippetCounter(), before + 2);
  // A syntax error is reported and changes no global.
  EXPECT_EQ(EvalReport("$_tmp_valueOf = ;"), 1);
  EXPECT_EQ(ToInt(*GlobalCell("$_tmp_valueOf")), 7);
  ASSERT_FALSE(k.reporter.errors.empty());
  EXPECT_EQ(k.reporter.errors.back().text.rfind("Syntax Error: ", 0), 0u);
  // A runtime error gives status 2.
  EXPECT_EQ(EvalReport("extends Object; x = 1 / 0;"), 2);
}

TEST_F(CompileClassTest, ASnippetThatNeverEndsIsStoppedAndReported) {
  k.reporter.errors.clear();
  EXPECT_EQ(EvalReport("while (1) { }"), 2);
  ASSERT_FALSE(k.reporter.errors.empty());
}

TEST(MultiEvaluator, EachStatementIsFollowedByItsCheckpoint) {
  TMultiEvaluator m;
  m.Add("$a=1;");
  m.Add("$b=2;");
  ASSERT_EQ(m.Entries().size(), 3u);
  EXPECT_EQ(m.Entries()[0], "extends Object; $_exec_checkPoint=-1;");
  EXPECT_EQ(m.Entries()[1], "$a=1;\r\n$_exec_checkPoint=1;");
  EXPECT_EQ(m.Entries()[2], "$b=2;\r\n$_exec_checkPoint=2;");
}

}  // namespace
}  // namespace mevok::test
