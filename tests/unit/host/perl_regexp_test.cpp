// The wrapper's own rules: the reads it refuses and their messages, malformed
// patterns, the empty-target rule (TEmptyTarget::Fails), and the compiled-pattern cache.
#include "host/perl_regexp.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/text_encoding.h"

namespace mevok {
namespace {

// Turns a raised ERegExpError into its message so that tests can compare it. Other exception types
// pass through, and a normal return gives a text that no test expects as a message.
std::string ErrorOf(auto&& action) {
  try {
    action();
  } catch (const ERegExpError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(PerlRegExp, ReadsWithoutResultGiveTheirMessages) {
  TPerlRegExp re;
  // Until a first operation has run there is nothing to count or read.
  EXPECT_EQ(re.Mode(), TRegExpMode::None);
  EXPECT_EQ(ErrorOf([&] { re.Count(); }), "no count now");
  EXPECT_EQ(ErrorOf([&] { re.Strings(0); }), "no strings now");

  std::string text = "abc";
  // The match gives the object readable groups first, so the mode None below shows that the
  // substitution discarded them.
  ASSERT_TRUE(re.Match("/b/", "abc"));
  EXPECT_EQ(re.Subst("s/b/x/", text), 1);
  EXPECT_EQ(re.Mode(), TRegExpMode::None) << "a substitution leaves no groups to read";
  EXPECT_EQ(ErrorOf([&] { re.Count(); }), "no count now");

  // After a split the count is the number of pieces, so valid indexes are 0 and 1.
  ASSERT_TRUE(re.Split("/,/", "a,b", 0));
  EXPECT_EQ(re.Count(), 2);
  EXPECT_EQ(ErrorOf([&] { re.Strings(2); }), "index out of range");
  EXPECT_EQ(ErrorOf([&] { re.Strings(-1); }), "index out of range");

  ASSERT_TRUE(re.Match("/^(a)(b*)(x)/", "ax"));
  // Group 2 is empty and ends the list, so group 3 cannot be read although it matched "x".
  EXPECT_EQ(re.Count(), 2);
  EXPECT_EQ(re.Strings(2), "");
  EXPECT_EQ(ErrorOf([&] { re.Strings(3); }), "index out of range");
}

TEST(PerlRegExp, FailedMatchLeavesNoGroups) {
  TPerlRegExp re;
  ASSERT_TRUE(re.Match("/(b)/", "abc"));
  EXPECT_FALSE(re.Match("/(z)/", "abc"));
  // A failed match still counts as a match result: index 0 reads as empty text instead of raising
  // "no strings now".
  EXPECT_EQ(re.Mode(), TRegExpMode::Match);
  EXPECT_EQ(re.Count(), 0);
  EXPECT_EQ(re.Strings(0), "");
  EXPECT_EQ(re.MatchStart(), -1);
  EXPECT_EQ(ErrorOf([&] { re.Strings(1); }), "index out of range");
}

TEST(PerlRegExp, MalformedPatternsRaiseAndLeaveNoResult) {
  // Covers patterns the engine cannot compile, such as a reversed range, and texts that break the
  // notation around them, such as a missing delimiter or an unknown flag.
  const char* const kBad[] = {
      "/(/",  "/[a/",  "/a)/", "/*a/",    "/[z-a]/", "/a{2,1}/", "/\\xfd/",         "/abc", "abc", "",
      "/a/e", "s/a/b", "s/a",  "s(a)(b)", "s/(/x/",  "m",        "/(?<n>a)\\k<m>/",
  };
  for (const char* pattern : kBad) {
    SCOPED_TRACE(pattern);
    TPerlRegExp re;
    // A successful split comes first, so a result that survived the error would still be countable
    // at the end.
    ASSERT_TRUE(re.Split("/,/", "a,b", 0));
    std::string text = "abc";
    std::string message = ErrorOf([&] {
      // The first letter picks the operation; the empty pattern has '\0' there and goes to Match.
      if (pattern[0] == 's')
        re.Subst(pattern, text);
      else
        re.Match(pattern, "abc");
    });
    EXPECT_NE(message, "(no error)");
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(ErrorOf([&] { re.Count(); }), "no count now");
  }
}

TEST(PerlRegExp, RunawayPatternEndsWithAnError) {
  TPerlRegExp re;
  // Each 'a' can be matched by either of two equal branches, so the final 'b' forces more than
  // 2^40 ways to be tried.
  std::string target(40, 'a');
  // Exponential backtracking: the engine's retry limit stops it with an error.
  EXPECT_EQ(ErrorOf([&] { re.Match("/^(a|a|aa)*$/", target + "b"); }), "retry-limit-in-match over");
  EXPECT_EQ(ErrorOf([&] { re.Count(); }), "no count now");
}

TEST(PerlRegExp, EmptyTargetGivesNothingWithoutTheEngine) {
  TPerlRegExp plain;
  // Both instances get the same calls, so the differences come from this setting alone.
  TPerlRegExp re(TEmptyTarget::Fails);
  EXPECT_TRUE(plain.Match("/^$/", ""));
  EXPECT_FALSE(re.Match("/^$/", ""));
  EXPECT_EQ(re.Mode(), TRegExpMode::Match);
  EXPECT_EQ(re.Count(), 0);

  std::string empty;
  EXPECT_EQ(plain.Subst("s/^/x/", empty), 1);
  // The call before has turned the text into "x", so it is emptied again for the second instance.
  empty.clear();
  EXPECT_EQ(re.Subst("s/^/x/", empty), 0);
  EXPECT_EQ(empty, "");

  EXPECT_FALSE(re.Split("/,/", "", 0));
  EXPECT_EQ(re.Count(), 0);
  EXPECT_FALSE(re.Match("/(/", "")) << "the pattern is not even compiled";

  // The setting concerns empty targets only; other texts are matched as usual.
  EXPECT_TRUE(re.Match("/b/", "abc"));
  EXPECT_EQ(re.MatchStart(), 1);
}

TEST(PerlRegExp, ManyPatternsInTurnStayCorrect) {
  // More patterns than the instance keeps compiled, used in turn.
  TPerlRegExp& re = SharedRegExp();
  // From the second round on, each pattern returns after 19 others, so dropped patterns have to be
  // compiled again.
  for (int round = 0; round < 3; ++round) {
    for (int n = 0; n < 20; ++n) {
      std::string digits = std::to_string(n);
      // The digits are literal in the pattern, so a compiled pattern kept under the wrong key
      // would fail to match here.
      ASSERT_TRUE(re.Match("/x(" + digits + ")y/i", "aX" + digits + "Yb"));
      EXPECT_EQ(re.Strings(1), digits);
      EXPECT_EQ(re.MatchStart(), 1);
    }
  }
}

// In a UTF-8 project the engine reads UTF-8: '.' and classes take whole
// characters, and the compiled-pattern cache keeps the encodings apart.
TEST(PerlRegExp, Utf8ProjectsMatchWholeCharacters) {
  TPerlRegExp re;
  EXPECT_FALSE(re.Match("/^.$/", "☃")) << "Shift-JIS reads three bytes";
  gRuntime.scriptEncoding = TScriptEncoding::Utf8;
  EXPECT_TRUE(re.Match("/^.$/", "☃"));
  EXPECT_TRUE(re.Match("/^caf[éè]$/", "café"));
  ASSERT_TRUE(re.Match("/(日本)(.)/", "ー日本語"));
  EXPECT_EQ(re.Strings(2), "語");
  EXPECT_EQ(re.MatchStart(), 3);
  ASSERT_TRUE(re.Split("/—/", "a—b—c", 0));
  EXPECT_EQ(re.Count(), 3);
  std::string text = "Zoë";
  EXPECT_EQ(re.Subst("s/./*/g", text), 3);
  EXPECT_EQ(text, "***");
  // A broken byte is a character of its own: the engine never takes the bytes
  // after it (b here) as part of it, and the groups keep the text's bytes.
  text = "a\xE6\x97" "b";
  EXPECT_EQ(re.Subst("s/./*/g", text), 4);
  EXPECT_EQ(text, "****");
  ASSERT_TRUE(re.Match("/a(..)b/", "a\xE6\x97" "b"));
  EXPECT_EQ(re.Strings(1), "\xE6\x97");
  gRuntime.scriptEncoding = TScriptEncoding::ShiftJis;
  EXPECT_FALSE(re.Match("/^.$/", "☃"));
}

}  // namespace
}  // namespace mevok
