// Which files are UTF-8, and their conversion to the system's Shift-JIS text.
#include "host/source_encoding.h"

#include <gtest/gtest.h>

#include "runtime/sjis.h"

namespace mevok {
namespace {

// Japanese text of every kind a game holds, written here in UTF-8.
const char* const kJapanese[] = {
    "ひらがなのぶんしょう",                 // hiragana
    "カタカナノテキスト",                   // katakana
    "漢字交じりの文章です。",               // kanji and kana
    "ｶﾀｶﾅ ﾃｽﾄﾃﾞｰﾀ ﾎﾟｲﾝﾄ",                  // half-width katakana
    "ｽｺｱ: ﾊｲｽｺｱ",                           // half-width katakana with ASCII
    "①②③ ※○●◎□■△▲▽▼ 〒→←↑↓ 〜＝＋",  // symbols
    "ＡＢＣ１２３ｘｙｚ",                   // full-width letters and digits
    "print(\"敵が現れた！\"); // 敵キャラ", // code around a string
    "表示　能力　ソフト",                   // trail bytes 0x5C (表, 能, ソ)
};

TEST(SourceEncoding, ShiftJisTextIsNeverTakenForUtf8) {
  for (const char* text : kJapanese) {
    SCOPED_TRACE(text);
    const std::string sjis = Sjis(text);
    ASSERT_NE(sjis, text);
    EXPECT_EQ(DetectTextEncoding(sjis), TTextEncoding::ShiftJis);
    EXPECT_EQ(DetectTextEncoding("extends Object;\r\n// " + sjis + "\r\n"), TTextEncoding::ShiftJis);
    TDecodedText d = DecodeText(sjis);
    EXPECT_EQ(d.sjis, sjis);
    EXPECT_FALSE(d.unconvertible);
  }
  // All of them in one file as well.
  std::string all;
  for (const char* text : kJapanese) all += Sjis(text) + "\r\n";
  EXPECT_EQ(DetectTextEncoding(all), TTextEncoding::ShiftJis);
}

TEST(SourceEncoding, Utf8TextBecomesTheSameShiftJis) {
  for (const char* text : kJapanese) {
    SCOPED_TRACE(text);
    for (const std::string& file : {std::string(text), "\xEF\xBB\xBF" + std::string(text)}) {
      TDecodedText d = DecodeText(file);
      EXPECT_EQ(d.encoding, file[0] == '\xEF' && file[1] == '\xBB' ? TTextEncoding::Utf8WithBom : TTextEncoding::Utf8);
      EXPECT_FALSE(d.unconvertible);
      EXPECT_EQ(d.sjis, Sjis(text));
    }
  }
}

TEST(SourceEncoding, WhatCountsAsUtf8) {
  const struct {
    const char* raw;
    TTextEncoding encoding;
  } rows[] = {
      {"", TTextEncoding::ShiftJis},
      {"extends Object; x = 1;", TTextEncoding::ShiftJis},  // ASCII: either, and Shift-JIS as ever
      {"\xEF\xBB\xBFx = 1;", TTextEncoding::Utf8WithBom},   // a mark alone says so
      {"\xEF\xBB\xBF", TTextEncoding::Utf8WithBom},
      {"s = \"caf\xC3\xA9\";", TTextEncoding::Utf8},
      {"s = \"caf\xC3\";", TTextEncoding::ShiftJis},          // cut short
      {"\xC0\xAF", TTextEncoding::ShiftJis},                  // overlong
      {"\xED\xA0\x80", TTextEncoding::ShiftJis},              // a surrogate
      {"\xF4\x90\x80\x80", TTextEncoding::ShiftJis},          // above U+10FFFF
      {"\xF0\x9F\x98\x80", TTextEncoding::Utf8},              // four bytes
  };
  for (const auto& row : rows) EXPECT_EQ(DetectTextEncoding(row.raw), row.encoding) << row.raw;
}

TEST(SourceEncoding, ACharacterWithoutShiftJisFormIsNamedWithItsPlace) {
  const struct {
    const char* raw;
    uint32_t codePoint;
    int line, column;
    bool invalidByte;
  } rows[] = {
      {"extends Object;\ns = \"caf\xC3\xA9\";\n", 0xE9, 2, 9, false},
      {"a\r\n\xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC", 0x20AC, 2, 4, false},  // 日本 €: characters count once
      {"\xEF\xBB\xBFok\n\x82\xA0", 0x82, 2, 1, true},                      // Shift-JIS after a mark
      {"\xE2\x91\xA0 \xF3\xA0\x80\x81", 0xE0001, 1, 3, false},            // ① is one; a tag character none
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.raw);
    TDecodedText d = DecodeText(row.raw);
    EXPECT_TRUE(d.unconvertible);
    EXPECT_EQ(d.invalidByte, row.invalidByte);
    EXPECT_EQ(d.codePoint, row.codePoint);
    EXPECT_EQ(d.line, row.line);
    EXPECT_EQ(d.column, row.column);
  }
  EXPECT_EQ(CodePointName(0xE9), "U+00E9");
  EXPECT_EQ(CodePointName(0x1F600), "U+1F600");
}

TEST(SourceEncoding, WritingBackKeepsTheEncoding) {
  const std::string sjis = Sjis("ページ「タイトル」");
  EXPECT_EQ(EncodeText(sjis, TTextEncoding::ShiftJis), sjis);
  EXPECT_EQ(EncodeText(sjis, TTextEncoding::Utf8), "ページ「タイトル」");
  EXPECT_EQ(EncodeText(sjis, TTextEncoding::Utf8WithBom), "\xEF\xBB\xBFページ「タイトル」");
  for (TTextEncoding e : {TTextEncoding::ShiftJis, TTextEncoding::Utf8, TTextEncoding::Utf8WithBom}) {
    TDecodedText back = DecodeText(EncodeText(sjis, e));
    EXPECT_EQ(back.encoding, e);
    EXPECT_EQ(back.sjis, sjis);
  }
}

}  // namespace
}  // namespace mevok
