// TMarkupElement operations, the attribute escapes and the generic writer.
#include <gtest/gtest.h>

#include "markup_test_util.h"
#include "resources/markup/markup_element.h"

namespace mevok {
namespace {

TEST(SgmlElement, GetAttrIgnoresCaseAndTakesTheFirstEntry) {
  TMarkupElement e("generator");
  e.attrs = {"className=K", "name=a=b", "NAME=second", "empty="};
  EXPECT_EQ(e.GetAttr("classname"), "K");
  EXPECT_EQ(e.GetAttr("name"), "a=b");  // the name ends at the first "="
  EXPECT_EQ(e.GetAttr("empty"), "");
  EXPECT_EQ(e.GetAttr("missing"), "");
  EXPECT_EQ(e.AttrCount(), 4);
  EXPECT_EQ(e.AttrName(0), "className");
  EXPECT_EQ(e.AttrValue(1), "a=b");
  EXPECT_EQ(e.AttrName(4), "");
  EXPECT_EQ(e.AttrName(-1), "");
}

TEST(SgmlElement, GetAttrComparesDoubleByteCharactersExactly) {
  // The second bytes 0x41 ('A') and 0x61 ('a') belong to two different
  // characters; folding them as letters would confuse the names.
  TMarkupElement e("a");
  e.attrs = {"\x83\x41=first"};
  EXPECT_EQ(e.GetAttr("\x83\x41"), "first");
  EXPECT_EQ(e.GetAttr("\x83\x61"), "");
}

TEST(SgmlElement, SetAttrReplacesTheExactNameAndMovesItToTheEnd) {
  TMarkupElement e("a");
  e.attrs = {"x=1", "y=2", "X=3"};
  e.SetAttr("x", "9");
  EXPECT_EQ(e.attrs, (std::vector<std::string>{"y=2", "X=3", "x=9"}));
  e.SetAttr("z", "");
  EXPECT_EQ(e.attrs.back(), "z=");
}

TEST(SgmlEscapes, WriterEscapesInOrderAndDecodingInvertsIt) {
  EXPECT_EQ(EscapeAttr("a%b\"c<d>e"), "a%25b%22c%3cd%3ee");
  EXPECT_EQ(EscapeAttr("\""), "%22");  // not %2522: "%" is replaced first
  const char* tricky[] = {"", "%", "%%", "%25", "%2522", "%3c", "%3C", "<%>", "\"\"", "50% off!",
                          "a\r\nb", "\x83\x5c\x83\x41", "%%3c%"};
  for (const char* s : tricky) EXPECT_EQ(UnescapeAttr(EscapeAttr(s)), s) << s;
  EXPECT_EQ(UnescapeAttr("%3C%3E"), "%3C%3E");  // the writers write lower case only
  EXPECT_EQ(UnescapeAttr("%253c"), "%3c");      // one pass decodes one level
}

TEST(SgmlSerialize, WritesAttributesEscapedAndSkipsEmptyOrNamelessEntries) {
  TMarkupElement e("page");
  e.attrs = {"name=$page_a", "src=", "=orphan", "title=He said \"hi\" <b>"};
  EXPECT_EQ(e.Serialize(""), "<page name=\"$page_a\" title=\"He said %22hi%22 %3cb%3e\"/>");
}

TEST(SgmlSerialize, ChildrenFollowOneAnotherOneBlankDeeper) {
  TMarkupElement root("resourcelist");
  root.SetAttr("name", "r");
  root.AddChild(std::make_unique<TMarkupElement>("a"));
  TMarkupElement* folder = root.AddChild(std::make_unique<TMarkupElement>("b"));
  folder->AddChild(std::make_unique<TMarkupElement>("c"));
  EXPECT_EQ(root.Serialize("  "),
            "  <resourcelist name=\"r\">\r\n"
            "   <a/>   <b>\r\n"
            "    <c/>   </b>  </resourcelist>");
}

TEST(SgmlElement, DestroysAVeryDeepTreeWithoutRecursing) {
  auto root = std::make_unique<TMarkupElement>("a");
  TMarkupElement* tip = root.get();
  for (int i = 0; i < 1000000; ++i) tip = tip->AddChild(std::make_unique<TMarkupElement>("a"));
  root.reset();  // a recursive destructor would overflow the stack here
  SUCCEED();
}

}  // namespace
}  // namespace mevok
