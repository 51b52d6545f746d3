// The String natives over the same texts in a Shift-JIS and in a UTF-8
// project: ASCII, Latin letters with diacritics, Japanese, an emoji and a
// broken UTF-8 sequence.
#include "runtime/text_encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "mini_kernel.h"
#include "native_harness.h"
#include "runtime/convert.h"
#include "runtime/natives.h"

namespace mevok::test {
namespace {

// Sets the project's encoding for one test and puts Shift-JIS back.
struct TEncodingScope {
  explicit TEncodingScope(TScriptEncoding e) { gRuntime.scriptEncoding = e; }
  ~TEncodingScope() { gRuntime.scriptEncoding = TScriptEncoding::ShiftJis; }
};

struct TStringCase;

class TextEncodingTest : public ::testing::Test, public TNativeHarness {
 protected:
  TextEncodingTest() {
    for (const char* n : {"native_init", "native_length", "native_strcat", "_n_wlength", "native_charAt",
                          "native_substring", "_n_wsubstring", "_n_split", "_free_body"})
      k.AddNative(k.string, n, NativeNotImplemented);
    BindNativeTable(kStringNatives, k.string);
  }

  TValue On(const std::string& text, const char* name, std::vector<TValue> args = {}) {
    return Call(k.string, name, std::move(args), Str(text));
  }
  void ExpectCounts(const TStringCase& c);
  int32_t Int(const std::string& text, const char* name, std::vector<TValue> args = {}) {
    TValue v = On(text, name, std::move(args));
    EXPECT_EQ(v.tag, vtInt) << name;
    return v.i;
  }
  // charAt gives nothing (the receiver) past the end.
  std::optional<int32_t> CharAt(const std::string& text, int32_t i) {
    TValue v = On(text, "native_charAt", {TValue::Int(i)});
    return v.tag == vtInt ? std::optional<int32_t>(v.i) : std::nullopt;
  }
  std::string Cut(const std::string& text, const char* name, int32_t from, std::optional<int32_t> to = {}) {
    std::vector<TValue> args{TValue::Int(from)};
    if (to) args.push_back(TValue::Int(*to));
    return TextOf(On(text, name, std::move(args)));
  }
  std::vector<std::string> Split(const std::string& text, const std::string& sep) {
    TValue array = On(text, "_n_split", {Str(sep)});
    std::vector<std::string> out;
    if (array.tag != vtObject) return out;
    TElementList* list = HostAs<TElementList>(array.obj()->Field(gRuntime.core.arrayListField));
    for (int i = 0; list && i < list->Size(); ++i) out.push_back(TextOf(list->At(i)));
    return out;
  }
};

struct TStringCase {
  const char* what;
  std::string text;
  int32_t length, wlength;
  std::optional<int32_t> charAt1, charAtLast;  // charAt(1), charAt(length - 1)
  std::string substring13, wsubstring13;       // (1, 3)
};

// What each counting native gives for a case; charAt past the end gives nothing.
void TextEncodingTest::ExpectCounts(const TStringCase& c) {
  EXPECT_EQ(Int(c.text, "native_length"), c.length);
  EXPECT_EQ(Int(c.text, "_n_wlength"), c.wlength);
  EXPECT_EQ(CharAt(c.text, 1), c.charAt1);
  EXPECT_EQ(CharAt(c.text, c.length - 1), c.charAtLast);
  EXPECT_EQ(CharAt(c.text, c.length), std::nullopt);
  EXPECT_EQ(Cut(c.text, "native_substring", 1, 3), c.substring13);
  EXPECT_EQ(Cut(c.text, "_n_wsubstring", 1, 3), c.wsubstring13);
}

// In a Shift-JIS project length, charAt and substring count bytes; wlength
// takes every byte from 0x80 up as the first of two, wsubstring steps two bytes
// from 0x80-0x9F and 0xE0 up. The UTF-8 texts here are what such a project
// holds when it reads UTF-8 bytes from a file.
TEST_F(TextEncodingTest, ShiftJisProjectsCountBytesAndDoubleByteCharacters) {
  TEncodingScope scope(TScriptEncoding::ShiftJis);
  const std::string nihongo = Sjis("日本語");  // 93FA 967B 8CEA
  const TStringCase cases[] = {
      {"ascii", "abc", 3, 3, 'b', 'c', "bc", "bc"},
      {"latin", "caf\xC3\xA9", 5, 4, 'a', 0xA9, "af", "af"},
      {"japanese", nihongo, 6, 3, 0xFA, 0xEA, "\xFA\x96", Sjis("本語")},
      {"emoji", "a\xF0\x9F\x98\x80" "b", 6, 4, 0xF0, 'b', "\xF0\x9F", "\xF0\x9F\x98\x80"},
      {"broken", "a\xE6\x97" "b", 4, 3, 0xE6, 'b', "\xE6\x97", "\xE6\x97" "b"},
  };
  for (const TStringCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectCounts(c);
  }
  EXPECT_EQ(TextOf(On("", "native_init", {TValue::Int(0xE9)})), "\xE9");
}

// In a UTF-8 project every one of them counts characters; a byte that starts
// no valid sequence is a character of its own whose code is U+FFFD, and is
// kept as it is by every cut.
TEST_F(TextEncodingTest, Utf8ProjectsCountCharacters) {
  TEncodingScope scope(TScriptEncoding::Utf8);
  const TStringCase cases[] = {
      {"ascii", "abc", 3, 3, 'b', 'c', "bc", "bc"},
      {"latin", "café", 4, 4, 'a', 0xE9, "af", "af"},
      {"japanese", "日本語", 3, 3, 0x672C, 0x8A9E, "本語", "本語"},
      {"emoji", "a😀b", 3, 3, 0x1F600, 'b', "😀b", "😀b"},
      {"broken", "a\xE6\x97" "b", 4, 4, 0xFFFD, 'b', "\xE6\x97", "\xE6\x97"},
  };
  for (const TStringCase& c : cases) {
    SCOPED_TRACE(c.what);
    // charAt past the last character, though not past the last byte: nothing.
    ExpectCounts(c);
    EXPECT_EQ(CharAt(c.text, -1), std::nullopt);
    // The same rules as for bytes: a start below 0 keeps the count, an end past
    // the text cuts it, from the last character on nothing is left.
    EXPECT_EQ(Cut(c.text, "native_substring", -1, 1), Cut(c.text, "native_substring", 0, 2));
    EXPECT_EQ(Cut(c.text, "native_substring", 0, 100), c.text);
    EXPECT_EQ(Cut(c.text, "native_substring", c.length), "");
    EXPECT_EQ(Cut(c.text, "native_substring", 0), c.text);
  }
}

TEST_F(TextEncodingTest, Utf8ProjectsMakeAndSplitWholeCharacters) {
  TEncodingScope scope(TScriptEncoding::Utf8);
  // new String(code) makes the character of a code point.
  EXPECT_EQ(TextOf(On("", "native_init", {TValue::Int(0xE9)})), "é");
  EXPECT_EQ(TextOf(On("", "native_init", {TValue::Int(0x2603)})), "☃");
  EXPECT_EQ(TextOf(On("", "native_init", {TValue::Int(0xD800)})), "\xEF\xBF\xBD");
  EXPECT_EQ(Split("日本語,☃,é", ","), (std::vector<std::string>{"日本語", "☃", "é"}));
  EXPECT_EQ(Split("日本語", "本"), (std::vector<std::string>{"日", "語"}));
  // A separator that is the last byte of a character never cuts it.
  EXPECT_EQ(Split("日本", "\xA5"), (std::vector<std::string>{"日本"}));
  // A Shift-JIS project steps over what it takes for a lead byte (E6 97 here).
  gRuntime.scriptEncoding = TScriptEncoding::ShiftJis;
  EXPECT_EQ(Split("日本", "\xA5"), (std::vector<std::string>{"\xE6\x97", "\xE6\x9C\xAC"}));
}

TEST(TextEncodingRules, ShownTextAndTypedText) {
  {
    TEncodingScope scope(TScriptEncoding::Utf8);
    EXPECT_EQ(ScriptTextToUtf8("a\xFF" "é"), "a\xEF\xBF\xBD" "é");
    EXPECT_EQ(Utf8ToScriptText("Zoë"), "Zoë");
  }
  EXPECT_EQ(ScriptTextToUtf8(Sjis("日本")), "日本");
  EXPECT_EQ(Utf8ToScriptText("日本"), Sjis("日本"));
  EXPECT_TRUE(HasCp932Form("abc 日本語"));
  EXPECT_FALSE(HasCp932Form("Zoë"));
  EXPECT_FALSE(HasCp932Form("☃"));
}

}  // namespace
}  // namespace mevok::test
