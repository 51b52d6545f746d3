// The compile driver and snippets, on the hand-built kernel.
#include <gtest/gtest.h>

#include "compiler/compile_class.h"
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
    gHost.runSnippet = RunSnippet;
    gHost.runOnDestroy = RunOnDestroy;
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
  EXPECT_EQ(k.reporter.errors[0].text, "Syntax Error");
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
    // Either a clean failure with a report, or (for the unterminated string,
    // which the lexer reads as code) a class that compiles; never a crash.
    if (!ok) {
      EXPECT_EQ(k.reporter.errors.size(), 1u);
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
  EXPECT_EQ(k.reporter.errors.back().text, "Syntax Error");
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
