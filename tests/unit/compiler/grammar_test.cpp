#include <gtest/gtest.h>

#include "compiler/parser.h"

#include <string>
#include <vector>

#include "compiler/compiler_message.h"
#include "compiler/tree_dump.h"
#include "compiler_test_support.h"
#include "runtime/sjis.h"

namespace mevok::test {
namespace {

using Lines = std::vector<std::string>;

// A grammar component with test texts whose build messages are collected.
class CustomGrammar : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetCompilerMessageHandler([this](const std::string& text) { messages_.push_back(text); });
  }
  void TearDown() override { SetCompilerMessageHandler(previous_); }

  // A grammar text whose only rule accepts any sequence of the given tokens.
  static Lines AnyOf(const Lines& token_names) {
    Lines lines{"Grammar", " P", "  {}", "   |"};
    for (const std::string& name : token_names) lines.push_back("    '" + name);
    lines.push_back("@");
    return lines;
  }

  void Use(Lines lexical, Lines grammar) {
    yup_.SetLexNode(std::move(lexical));
    yup_.SetGramNode(std::move(grammar));
    yup_.onCreateList = NodeClassFactory;
  }

  std::vector<std::string> LexStrings(const std::string& source) { return TokenStrings(*yup_.Lex(source)); }

  TGrammar yup_;
  std::vector<std::string> messages_;
  TCompilerMessageHandler previous_;
};

TEST(ShippedGrammar, TokenRulesEndAtStop) {
  TGrammar& yup = Grammar();
  ASSERT_EQ(yup.TokenRuleCount(), 52);
  EXPECT_EQ(yup.LexRoot().children[52].name, "*Stop");
  EXPECT_EQ(yup.LexRoot().children[51].name, "SYMBOL");
  // The rules after *Stop are only referred to: "0" is a NUM, never a Digit.
  EXPECT_EQ(TokenStrings(*yup.Lex("0")), std::vector<std::string>{"NUM:0"});
  EXPECT_EQ(yup.GramRoot().children[0].name, "Program");
  EXPECT_EQ(yup.GramRoot().Count(), 34);
}

TEST(ShippedGrammar, ReferencesAndGroups) {
  const TGrammar& yup = Grammar();
  const TGrammarNode& symbol = *yup.LexRule("SYMBOL");
  const TGrammarNode& kanji_rule = *yup.LexRule("Kanji");
  // SYMBOL's "Kanji" is the top-level rule ...
  const TGrammarNode& symbol_kanji = symbol.children[0].children[1];
  EXPECT_EQ(symbol_kanji.kind, TGrammarNodeKind::Reference);
  EXPECT_EQ(symbol_kanji.link, &kanji_rule);
  // ... but "kanji" inside STRING is a group of its own: names are case-sensitive.
  const TGrammarNode& string_kanji = yup.LexRule("STRING")->children[1].children[0].children[0];
  EXPECT_EQ(string_kanji.name, "kanji");
  EXPECT_EQ(string_kanji.kind, TGrammarNodeKind::Sequence);
  EXPECT_EQ(string_kanji.link, &string_kanji);
  EXPECT_EQ(string_kanji.min, 1);
  EXPECT_EQ(string_kanji.max, 1);
  // A top-level reference names itself, so it is a group too.
  EXPECT_EQ(kanji_rule.kind, TGrammarNodeKind::Sequence);
  // Grammar literals are linked to the lexical rules of their name.
  const TGrammarNode& extends_keyword = yup.GramRoot().children[3].children[0];
  EXPECT_EQ(extends_keyword.name, "extends");
  EXPECT_EQ(extends_keyword.link, yup.LexRule("extends"));
  EXPECT_EQ(yup.GramRoot().children[3].min, 0);  // "[]Extends"
  EXPECT_EQ(yup.GramRoot().children[3].max, 1);
}

TEST(ShippedGrammar, FirstSets) {
  const TGrammar& yup = Grammar();
  const TFirst& symbol = *yup.LexRule("SYMBOL")->first;
  for (int b : std::initializer_list<int>{'$', '_', 'a', 'z', 'A', 'Z', 0x80, 0x9f, 0xe0, 0xff}) EXPECT_TRUE(symbol.Has(b)) << b;
  for (int b : std::initializer_list<int>{'0', '9', 0xa0, 0xdf, ' ', '"'}) EXPECT_FALSE(symbol.Has(b)) << b;
  const TFirst& num = *yup.LexRule("NUM")->first;
  for (int b = 0; b < 256; ++b) EXPECT_EQ(num.Has(b), b >= '0' && b <= '9') << b;
  const TFirst& comment = *yup.LexRule("COMM")->first;
  for (int b = 0; b < 256; ++b) EXPECT_EQ(comment.Has(b), b == '/') << b;
  EXPECT_TRUE(yup.LexRule("while")->first->Has('w'));
}

TEST(First, UnionReportsChange) {
  TFirst a, b;
  b.Add(7);
  EXPECT_TRUE(a.Union(b));
  EXPECT_FALSE(a.Union(b));
  EXPECT_TRUE(a.Has(7));
  EXPECT_FALSE(a.Has(8));
}

TEST_F(CustomGrammar, RepetitionForms) {
  Use({"Lexical", " A", "  [}", "   'a", " B", "  'b", "  []", "   'c", " C", "  'd", "  {}", "   'e", " *Stop",
       "@"},
      AnyOf({"A", "B", "C"}));
  EXPECT_EQ(LexStrings("aaa bcc dee d"), (std::vector<std::string>{"A:aaa", "B:bc", "C:dee", "C:d"}));
  EXPECT_TRUE(messages_.empty());
}

// The lexer and the parser skip attempts that a node's first set rules out;
// a part that can match empty must keep what follows it in play.
TEST_F(CustomGrammar, PartsThatMatchEmptyKeepTheirFollowersInPlay) {
  // A's group starts with an empty literal: its first set is empty, yet it
  // matches "x".
  Use({"Lexical", " A", "  'a", "  G", "   '", "   'x", " B", "  'b", " *Stop", "@"},
      // P is an optional A, a Q that may be empty, then B: "b" alone starts P.
      {"Grammar", " P", "  []", "   'A", "  Q", "  'B", " Q", "  {}", "   'A", "@"});
  EXPECT_EQ(LexStrings("ax b"), (std::vector<std::string>{"A:ax", "B:b"}));
  for (const char* text : {"b", "ax b", "axaxax b"}) {
    auto tokens = yup_.Lex(text);
    EXPECT_NE(yup_.Parse(*tokens), nullptr) << text;
  }
  auto tokens = yup_.Lex("b");
  auto tree = yup_.Parse(*tokens);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(DumpTree(*tree), "G_Err(G_Err() G_Err(G_Err()) b)");
  auto bad = yup_.Lex("ax");
  EXPECT_EQ(yup_.Parse(*bad), nullptr);
  EXPECT_EQ(bad->LastStartOffset(), 0);
}

TEST_F(CustomGrammar, ParserRepetitionStopsAtItsLimit) {
  // "{}" repeats up to the repetition limit; one more stops the parse as too long.
  Use({"Lexical", " X", "  'x", " *Stop", "@"}, AnyOf({"X"}));
  TParseLimits limits;
  limits.repetitions = 1000;
  const std::string fits(1000, 'x');
  auto tokens = yup_.Lex(fits);
  auto tree = ParseTokens(yup_.GramRoot(), *tokens, limits);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->List(0)->Count(), 1000u);
  EXPECT_FALSE(tokens->ListTooLong());
  auto more = yup_.Lex(fits + "x");
  EXPECT_EQ(ParseTokens(yup_.GramRoot(), *more, limits), nullptr);
  EXPECT_TRUE(more->ListTooLong());
  EXPECT_FALSE(more->NestingTooDeep());
  // The notation's "unbounded" (123456) is no bound of its own.
  auto longer = yup_.Lex(std::string(130000, 'x'));
  ASSERT_NE(yup_.Parse(*longer), nullptr);
}

TEST_F(CustomGrammar, InvertedRangeMatchesNothing) {
  Use({"Lexical", " -R", "  'z", "  'a", " X", "  $78", " *Stop", "@"}, AnyOf({"R", "X"}));
  EXPECT_EQ(LexStrings("zax"), std::vector<std::string>{"X:x"});
  const TFirst& range = *yup_.LexRule("R")->first;
  for (int b = 0; b < 256; ++b) EXPECT_FALSE(range.Has(b)) << b;
}

TEST_F(CustomGrammar, DefectsAreShownAndTheBuildGoesOn) {
  Use({"Lexical", " X", "  'x", " Y", "  'y ", " -R", "  q", "  'b", " *Stop", "@"},
      {"Grammar", " P", "  {}", "   |", "    'X", "    'NOPE", "@"});
  EXPECT_EQ(LexStrings("xy x"), (std::vector<std::string>{"X:x", "Y:y ", "X:x"}));
  ASSERT_EQ(messages_.size(), 3u);
  EXPECT_EQ(messages_[0], "Wanring: extra space in   'y ");
  EXPECT_EQ(messages_[1], Sjis("バグ発生:") + "Please Put '' or $ at the first letters of each children");
  EXPECT_EQ(messages_[2], Sjis("バグ発生:") + "NOPE is not linked.");
  const TGrammarNode& range = *yup_.LexRule("R");
  EXPECT_EQ(range.low, 0);  // the bad bound counts as 0
  EXPECT_EQ(range.high, 'b');
  const TGrammarNode& nope = yup_.GramRoot().children[0].children[0].children[0].children[1];
  EXPECT_EQ(nope.link, &nope);  // stays linked to itself and never matches
}

TEST_F(CustomGrammar, MissingHandlerEndsTheBuildForGood) {
  yup_.onCreateList = nullptr;
  try {
    yup_.Lex("x");
    FAIL() << "no exception";
  } catch (const EGrammarError& e) {
    EXPECT_STREQ(e.what(), "No onCreateList Assigned");
  }
  EXPECT_TRUE(yup_.Built());
  yup_.onCreateList = NodeClassFactory;  // too late: the trees are never rebuilt
  EXPECT_THROW(yup_.Lex("x"), EGrammarError);
  auto tokens = std::make_unique<TTokenList>("");
  EXPECT_THROW(yup_.Parse(*tokens), EGrammarError);
}

TEST_F(CustomGrammar, BadHexadecimalEndsTheBuild) {
  for (const char* bad : {"  $zz", "  $", "  $123456789"}) {
    TGrammar yup;
    yup.onCreateList = NodeClassFactory;
    yup.SetLexNode({"Lexical", " X", bad, " *Stop", "@"});
    EXPECT_THROW(yup.Lex("x"), EGrammarError) << bad;
  }
}

// A malformed lexical text is reported, or read as far as it goes; either way
// the grammar lexes and parses with what it has.
TEST_F(CustomGrammar, MalformedTextsAreReportedOrReadAsFarAsTheyGo) {
  struct Case {
    const char* what;
    Lines text;
    std::vector<std::string> tokens;  // of "xy"
    std::string message;              // the end of the one message, if any
  } cases[] = {
      {"nothing at all", {}, {}, "X is not linked."},
      {"no \"@\"", {"Lexical", " X", "  'x"}, {"X:x"}, ""},
      {"depth jumps by two", {"Lexical", " X", "   'x", "  'y", "@"}, {"X:x"}, ""},
      {"range without bounds", {"Lexical", " -R", "@"}, {}, "X is not linked."},
      {"empty line", {"Lexical", "", " X", "  'x", "@"}, {}, "X is not linked."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages_.clear();
    TGrammar yup;
    yup.onCreateList = NodeClassFactory;
    yup.SetLexNode(c.text);
    yup.SetGramNode(AnyOf({"X"}));
    auto tokens = yup.Lex("xy");
    EXPECT_EQ(TokenStrings(*tokens), c.tokens);
    EXPECT_NE(yup.Parse(*tokens), nullptr);
    if (c.message.empty()) {
      EXPECT_TRUE(messages_.empty()) << messages_[0];
    } else {
      ASSERT_FALSE(messages_.empty());
      EXPECT_TRUE(messages_.back().ends_with(c.message)) << messages_.back();
    }
  }
}

TEST_F(CustomGrammar, DepthJumpMisplacesTheSubtree) {
  // " X" counts one child at depth 2 ("  'y") but reads the next line, "   'x",
  // as that child; "  'y" then becomes a top-level rule and "*Stop" is never read.
  Use({"Lexical", " X", "   'x", "  'y", " *Stop", "@"}, AnyOf({"X"}));
  EXPECT_EQ(LexStrings("xy"), (std::vector<std::string>{"X:x", "y:y"}));
}

TEST_F(CustomGrammar, SelfRecursiveRulesFailInsteadOfOverflowing) {
  // A is left-recursive through its first alternative.
  Use({"Lexical", " A", "  |", "   A", "   'a", " *Stop", "@"}, {"Grammar", " P", "  P", "  'A", "@"});
  auto tokens = yup_.Lex("a");
  EXPECT_EQ(tokens->Count(), 1u);
  EXPECT_EQ(yup_.Parse(*tokens), nullptr);
  EXPECT_TRUE(tokens->NestingTooDeep());
}

}  // namespace
}  // namespace mevok::test
