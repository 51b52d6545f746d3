/*
 * Runs the grammar's lexer over small sources and compares the tokens, written as KIND:text
 * strings, with what is expected. Two tables drive the same comparison, one under Shift-JIS rules
 * and one under UTF-8 rules, chosen by the global script encoding. Single tests then cover NUL
 * handling, pointers into the source, very long tokens, matching and token lifetime. A slow
 * matcher that walks the grammar tree directly serves as the reference for the real lexer, and a
 * work counter checks that the cost stays proportional to the text.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "compiler_test_support.h"
#include "runtime/text_encoding.h"

namespace mevok::test {
namespace {

using Tokens = std::vector<std::string>;

// The token list is a temporary that lives to the end of this expression, so the strings are taken
// while both it and the source still exist.
Tokens LexStrings(const std::string& source) { return TokenStrings(*Grammar().Lex(source)); }

struct LexCase {
  const char* what;
  // Built from a literal, this stops at the first NUL, so sources holding a NUL have a test of
  // their own.
  std::string source;
  // Operators and keywords have their own text as their kind, hence "+=:+=", while names, numbers,
  // strings and comments carry a rule name.
  Tokens expected;
};
// googletest finds this by argument-dependent lookup; without it a failing case would be shown as
// raw bytes.
void PrintTo(const LexCase& c, std::ostream* os) { *os << c.what; }

// Sets no encoding itself: the cases with bytes such as 82 or B1 count on Shift-JIS being in
// force.
class LexTable : public testing::TestWithParam<LexCase> {};

TEST_P(LexTable, GivesTheTokens) { EXPECT_EQ(LexStrings(GetParam().source), GetParam().expected) << GetParam().what; }

INSTANTIATE_TEST_SUITE_P(
    Lexer, LexTable,
    testing::Values(
        LexCase{"empty source", "", {}},
        LexCase{"longest operator wins", "a+=b", {"SYMBOL:a", "+=:+=", "SYMBOL:b"}},
        LexCase{"increment between names", "a++b", {"SYMBOL:a", "++:++", "SYMBOL:b"}},
        LexCase{"keyword only as a whole word", "while whilex whil in int",
                {"while:while", "SYMBOL:whilex", "SYMBOL:whil", "in:in", "SYMBOL:int"}},
        LexCase{"unused tokens still lex", "fork *= | &", {"fork:fork", "*=:*=", "|:|", "&:&"}},
        LexCase{"number, dot, number", "1.5.2", {"NUM:1.5", ".:.", "NUM:2"}},
        LexCase{"digit then dot without digit", "7.x", {"NUM:7", ".:.", "SYMBOL:x"}},
        LexCase{"no sign, exponent or hex", "-1e5 0x1F", {"-:-", "NUM:1", "SYMBOL:e5", "NUM:0", "SYMBOL:x1F"}},
        LexCase{"dollar names", "$x $1 $ $_doDraw", {"SYMBOL:$x", "SYMBOL:$1", "SYMBOL:$", "SYMBOL:$_doDraw"}},
        LexCase{"skipped bytes", "#?[]:@\x01\x7f", {}},
        LexCase{"line comment ends at line feed", "a // c d\nb", {"SYMBOL:a", "COMM:// c d", "SYMBOL:b"}},
        LexCase{"tab ends a line comment", "//x\ty", {"COMM://x", "SYMBOL:y"}},
        LexCase{"carriage return ends a line comment", "//x\r\ny", {"COMM://x", "SYMBOL:y"}},
        LexCase{"block comment", "/* a * b / c */d", {"COMM:/* a * b / c */", "SYMBOL:d"}},
        LexCase{"empty block comment", "/**/", {"COMM:/**/"}},
        LexCase{"odd run of asterisks ends it", "/* ***/x", {"COMM:/* ***/", "SYMBOL:x"}},
        LexCase{"asterisks pair up after the opening", "/****/x", {"COMM:/****/", "SYMBOL:x"}},
        LexCase{"so three in a row do not close", "/***/x", {"/:/", "*:*", "*:*", "*:*", "/:/", "SYMBOL:x"}},
        LexCase{"even run of asterisks does not", "/* a **/ b */c", {"COMM:/* a **/ b */", "SYMBOL:c"}},
        LexCase{"unterminated block comment is operators", "/* a", {"/:/", "*:*", "SYMBOL:a"}},
        LexCase{"unterminated block comment after an even run", "/**/x/*y**/",
                {"COMM:/**/", "SYMBOL:x", "/:/", "*:*", "SYMBOL:y", "*:*", "*:*", "/:/"}},
        LexCase{"string", "\"a b\"", {"STRING:\"a b\""}},
        LexCase{"escaped quote stays inside", "\"a\\\"b\"", {"STRING:\"a\\\"b\""}},
        LexCase{"escaped backslash", "\"\\\\\"x", {"STRING:\"\\\\\"", "SYMBOL:x"}},
        LexCase{"unterminated string is text", "\"abc", {"SYMBOL:abc"}},
        LexCase{"line feed cannot be in a string", "\"a\nb\"", {"SYMBOL:a", "SYMBOL:b"}},
        LexCase{"trail byte backslash stays in the string", "\"\x83\\\"", {"STRING:\"\x83\\\""}},
        LexCase{"trail byte quote stays in the string", "\"\x81\"\"", {"STRING:\"\x81\"\""}},
        LexCase{"katakana takes the closing quote along", "\"\xb1\" x", {"SYMBOL:x"}},
        LexCase{"katakana string closed later", "\"\xb1\" x\"", {"STRING:\"\xb1\" x\""}},
        LexCase{"double-byte identifier", "\x82\xa0x1", {"SYMBOL:\x82\xa0x1"}},
        LexCase{"katakana is no identifier", "a\xb1" "b", {"SYMBOL:a", "SYMBOL:b"}},
        LexCase{"lead byte at the end is skipped", "a \x82", {"SYMBOL:a"}},
        LexCase{"lead byte takes any trail byte", "\x82 ", {"SYMBOL:\x82 "}}));

// A UTF-8 project's sources: a string or a name takes bytes from 0x80 up one
// by one, so the last byte of a character never swallows a quote or a
// backslash, as the Shift-JIS rules would (E8 AA 9E: 9E takes the quote there).
class Utf8LexTable : public testing::TestWithParam<LexCase> {
 protected:
  // The encoding is global, so it has to be switched before the test body asks for the grammar.
  Utf8LexTable() { gRuntime.scriptEncoding = TScriptEncoding::Utf8; }
  // Runs even after a failed expectation; otherwise later tests would lex their Shift-JIS bytes by
  // the UTF-8 rules.
  ~Utf8LexTable() override { gRuntime.scriptEncoding = TScriptEncoding::ShiftJis; }
};

TEST_P(Utf8LexTable, GivesTheTokens) {
  EXPECT_EQ(LexStrings(GetParam().source), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Utf8Lexer, Utf8LexTable,
    testing::Values(
        LexCase{"three-byte character before the closing quote", "\"語\";x",
                {"STRING:\"語\"", ";:;", "SYMBOL:x"}},
        LexCase{"four-byte character before the closing quote", "\"😀\" \"☃\"",
                {"STRING:\"😀\"", "STRING:\"☃\""}},
        LexCase{"escape after a character", "\"本\\\"\"", {"STRING:\"本\\\"\""}},
        LexCase{"names in any script", "café=日本語+Zoë2", {"SYMBOL:café", "=:=", "SYMBOL:日本語", "+:+", "SYMBOL:Zoë2"}},
        LexCase{"broken bytes stay in a string", "\"a\xE6\x97\"", {"STRING:\"a\xE6\x97\""}}));

TEST(Lexer, NulEndsTheSource) {
  // The explicit length keeps the NUL and the "b" after it; the literal alone would give just "a".
  const std::string source("a\0b", 3);
  auto tokens = Grammar().Lex(source);
  EXPECT_EQ(TokenStrings(*tokens), Tokens{"SYMBOL:a"});
  EXPECT_TRUE(tokens->EndedAtNul());
  // Here c_str() cuts the text at the NUL before the lexer sees it, and the tokens must come out
  // the same.
  EXPECT_EQ(TokenStrings(*Grammar().Lex(source.c_str())), Tokens{"SYMBOL:a"});
  EXPECT_FALSE(Grammar().Lex("ab")->EndedAtNul());
  // A NUL inside an unfinished string or comment ends it just the same.
  EXPECT_EQ(LexStrings(std::string("\"a\0\"", 4)), Tokens{"SYMBOL:a"});
  // The parentheses keep the macro from splitting the braced list at its comma.
  EXPECT_EQ(LexStrings(std::string("/*\0*/", 5)), (Tokens{"/:/", "*:*"}));
}

TEST(Lexer, TokensPointIntoTheSource) {
  const std::string source = "  foo(1)";
  auto tokens = Grammar().Lex(source);
  // An assertion rather than an expectation, since the lines below use an item that must exist.
  ASSERT_EQ(tokens->Count(), 4u);
  // Two blanks are skipped, so "foo" covers offsets 2 to 4 and End() is one past it, at 5. The
  // source must therefore outlive the tokens.
  EXPECT_EQ(tokens->Item(0)->Start(), source.data() + 2);
  EXPECT_EQ(tokens->Item(0)->End(), source.data() + 5);
  EXPECT_EQ(tokens->SourceStart(), source.data());
}

TEST(Lexer, RepetitionHasNoBoundOfItsOwn) {
  // The notation's "unbounded" (123456 steps) is not a bound: a longer comment
  // or string is one token.
  const std::string comment = "//" + std::string(130000, 'a');
  auto tokens = Grammar().Lex(comment);
  ASSERT_EQ(tokens->Count(), 1u);
  EXPECT_EQ(tokens->Item(0)->Kind(), "COMM");
  EXPECT_EQ(tokens->Item(0)->View().size(), comment.size());
  const std::string string = "\"" + std::string(200000, 'b') + "\"";
  auto strings = Grammar().Lex(string);
  ASSERT_EQ(strings->Count(), 1u);
  EXPECT_EQ(strings->Item(0)->Kind(), "STRING");
  EXPECT_EQ(strings->Item(0)->View().size(), string.size());
}

TEST(Lexer, LongUnterminatedConstructsAreHandled) {
  const std::string string_text = "\"" + std::string(100000, 'a');
  EXPECT_EQ(LexStrings(string_text).size(), 1u);  // the quote is skipped, the rest is a name
  const std::string comment_text = "/*" + std::string(100000, 'b');
  // The slash, the asterisk and one long name.
  EXPECT_EQ(LexStrings(comment_text).size(), 3u);
}

// The lexical tree matched exactly as specified, walking every repetition:
// what the analyser, which remembers long walks, must reproduce.
const char* PlainMatch(const TGrammarNode& node, const char* p, const char* end) {
  switch (node.kind) {
    case TGrammarNodeKind::Literal:
      for (char c : node.name) {
        if (p == end || *p != c) return nullptr;
        ++p;
      }
      return p;
    case TGrammarNodeKind::Range:
      // Plain char may be signed, so without the casts bytes from 0x80 up would compare as
      // negative numbers.
      return p != end && static_cast<uint8_t>(*p) >= node.low && static_cast<uint8_t>(*p) <= node.high ? p + 1
                                                                                                     : nullptr;
    case TGrammarNodeKind::Alternatives:
      // The first child that matches wins, even if a later one would take more.
      for (const TGrammarNode& child : node.children)
        if (const char* q = PlainMatch(child.Target(), p, end)) return q;
      return nullptr;
    case TGrammarNodeKind::Sequence: {
      int32_t reps = 0;
      while (reps < node.max) {
        const char* q = p;
        for (const TGrammarNode& child : node.children)
          if (q) q = PlainMatch(child.Target(), q, end);
        if (!q) break;
        // Moved only after every child has matched, so a repetition that breaks off halfway takes
        // nothing.
        p = q;
        ++reps;
      }
      // With a minimum of 0 this can succeed without taking a byte.
      return reps < node.min ? nullptr : p;
    }
    default:
      return nullptr;
  }
}

// The longest match wins: at "+=" the rule "+" reaches one byte and "+=" two. It does not stop at
// a NUL, so its sources must not contain one.
Tokens PlainLex(const std::string& source) {
  const TGrammarNode& root = Grammar().LexRoot();
  Tokens out;
  const char* p = source.data();
  const char* end = p + source.size();
  while (p < end) {
    const TGrammarNode* best = nullptr;
    const char* best_end = p;
    for (int32_t r = 0; r < Grammar().TokenRuleCount(); ++r) {
      const TGrammarNode& rule = root.children[r];
      if (!rule.first->Has(static_cast<uint8_t>(*p))) continue;
      const char* q = PlainMatch(rule, p, end);
      // The strict comparison keeps the earlier rule when two are equally long, and refuses empty
      // matches.
      if (q && q > best_end) best = &rule, best_end = q;
    }
    if (best) out.push_back(best->name + ":" + std::string(p, best_end));
    // A byte that starts no token is dropped alone, so each round moves forward.
    p = best ? best_end : p + 1;
  }
  return out;
}

TEST(Lexer, RememberedWalksChangeNoToken) {
  // A fixed seed gives the same sources on every run.
  std::mt19937 random(127);
  // The asterisk is listed twice to come up more often. The literal is split so that the "1" is
  // not read as part of the hex escape.
  const std::string alphabet = "/**\"\\a \n\xb1\x82" "1.";
  std::vector<std::string> sources;
  for (int i = 0; i < 300; ++i) {
    std::string s(random() % 3000, ' ');
    for (char& c : s) c = alphabet[random() % alphabet.size()];
    sources.push_back(s);
  }
  // Repeated, each unit opens a comment or string that never closes: B1 or a backslash takes the
  // next quote along, and "**" pairs up before the slash.
  for (const char* unit : {"/*x", "/**x", "\"\xb1", "/*a**/", "\"\\"}) {
    std::string s;
    while (s.size() < 3000) s += unit;
    sources.push_back(s);
  }
  for (const std::string& source : sources) ASSERT_EQ(LexStrings(source), PlainLex(source)) << source;
}

TEST(Lexer, UnterminatedConstructsStayLinear) {
  // Each start below runs to the end of the text and fails; walked plainly,
  // ten times the text is a hundred times the work.
  auto work = [](const std::string& unit, size_t bytes) {
    std::string source;
    while (source.size() < bytes) source += unit;
    return Grammar().Lex(source)->LexWork();
  };
  for (const char* unit : {"/*x", "\"\xb1", "/**/*", "a b"}) {
    const uint64_t small = work(unit, 10000), large = work(unit, 100000);
    EXPECT_GT(small, 10000u / 3) << unit;  // the count sees every byte
    // Linear growth gives about 10 times the work, so 11 leaves a little slack, while quadratic
    // growth would give about 100.
    EXPECT_LT(large, 11 * small) << unit;
  }
}

TEST(Lexer, MatchConsumesOnlyTheExpectedRule) {
  const std::string source = "x;";
  auto tokens = Grammar().Lex(source);
  const TGrammarNode* symbol = Grammar().LexRule("SYMBOL");
  const TGrammarNode* semicolon = Grammar().LexRule(";");
  // A refused match returns null and leaves the position and the last start as they were.
  EXPECT_EQ(tokens->Match(semicolon), nullptr);
  EXPECT_EQ(tokens->Position(), 0);
  EXPECT_EQ(tokens->LastStart(), nullptr);
  EXPECT_EQ(tokens->LastStartOffset(), 0);
  EXPECT_EQ(tokens->Match(symbol), tokens->Item(0));
  EXPECT_EQ(tokens->Match(semicolon), tokens->Item(1));
  EXPECT_EQ(tokens->Position(), 2);
  // The offset is that of the token matched last: ";" is at byte 1.
  EXPECT_EQ(tokens->LastStartOffset(), 1);
  EXPECT_EQ(tokens->Match(semicolon), nullptr);  // past the end
}

TEST(Lexer, RemoveKindKeepsTheOrderAndCountsLiveTokens) {
  // The count covers tokens beyond this list, so only differences from this value are checked.
  const int32_t before = TToken::LiveCount();
  {
    const std::string source = "a /*c*/ b // d\n c";
    auto tokens = Grammar().Lex(source);
    // Three names and two comments.
    EXPECT_EQ(TToken::LiveCount(), before + 5);
    tokens->RemoveKind("COMM");
    EXPECT_EQ(TokenStrings(*tokens), (Tokens{"SYMBOL:a", "SYMBOL:b", "SYMBOL:c"}));
    // The two removed comments are destroyed at once, not when the list goes; the closing brace
    // then frees the other three.
    EXPECT_EQ(TToken::LiveCount(), before + 3);
  }
  EXPECT_EQ(TToken::LiveCount(), before);
}

}  // namespace
}  // namespace mevok::test
