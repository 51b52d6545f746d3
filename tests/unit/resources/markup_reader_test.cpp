// The file reader (ParseElement) and the tag reader (ParseTag): their edge
// cases, texts cut anywhere, hostile input, and the round trip through the writer.
#include <gtest/gtest.h>

#include "runtime/text_encoding.h"

#include <functional>
#include <random>

#include "markup_test_util.h"
#include "resources/markup/markup_error.h"
#include "resources/markup/markup_reader.h"

namespace mevok {
namespace {

using namespace std::string_literals;
using test::Dump;
using test::MessageLog;

// Feeds markup texts to the two readers and compares the trees they build, mostly in the compact
// form of Dump. ParseElement puts up with loose input and gives null when it finds no element;
// ParseTag is stricter, throws when there is no tag and reports missing end tags. After the tables
// of edge cases, one sample document is cut at each byte and damaged at random, and oversized
// input is tried. The last test sends a built tree through the writer and back through both
// readers.
struct ReadCase {
  const char* what;
  // A std::string, not a C string, because some cases hold NUL bytes.
  std::string text;
  std::string tree;
};

TEST(FileReader, ReadsTheFormatAndToleratesWhatItCannotUse) {
  // In the param case </r> closes param, not r, so <d/> still becomes a child of r, which ends
  // with the text. In the x=1 case the reader passes over everything up to the next quote, so x
  // takes the 2 and y vanishes.
  const ReadCase cases[] = {
      {"blanks around and between attributes", "<a x=\"1\"   y = \"2\"/>", "a(x=1,y=2)"},
      {"the value starts at the first quote after the name", "<a x=1 y=\"2\"/>", "a(x=2)"},
      {"a childless tag without slash stays empty", "<r><class name=\"A\" src=\"a.mevok\"><b/></r>",
       "r(){class(name=A,src=a.mevok),b()}"},
      {"other tags without slash take what follows up to an end tag", "<r><param name=\"A\" value=\"1\"><b/><c/></r><d/>",
       "r(){param(name=A,value=1){b(),c()},d()}"},
      {"any end tag closes", "<a><b></x><c/></a>", "a(){b(),c()}"},
      {"escapes", "<a v=\"50%25 off%21\" w=\"a%2522b\" q=\"%3C%3e%22\"/>", "a(v=50% off!,w=a%22b,q=<>\")"},
      {"a bare % is kept and does not eat the quote", "<a v=\"100%\" w=\"%zz%4\"/>", "a(v=100%,w=%zz%4)"},
      {"an empty value", "<a v=\"\"/>", "a(v=)"},
      {"repeated names are all kept", "<a x=\"1\" x=\"2\"/>", "a(x=1,x=2)"},
      {"text between elements is ignored", "<a>hello<b/>world</a>", "a(){b()}"},
      {"CR LF inside tags and values", "<a\r\n x=\"1\r\n2\"\r\n y=\"3\"\r\n/>\r\n", "a(x=1\r\n2,y=3)"},
      {"an attribute without value is dropped", "<r><a x><b y=\"1\"/></a><c z/></r>", "r(){a(){b(y=1)},c()}"},
      {"a start tag without > ends at the next <", "<a x=\"1\" <b/></a>", "a(x=1){b()}"},
      {"no comments: <!-- is an element without tag name", "<!-- note --><a/>", "(){a()}"},
      {"a NUL byte is a blank in a tag and a byte in a value", "<a\0x=\"1\0002\"/>"s, "a(x=1\0002)"s},
      {"double-byte name, trail bytes included", "<a \x83\x41\x83\x43=\"1\"/>", "a(\x83\x41\x83\x43=1)"},
      {"a half-width kana ends the name", "<a x\xB1y=\"1\"/>", "a(x=1)"},
      {"an end tag first gives nothing", "</a><b/>", "<none>"},
      {"no element at all", "just text", "<none>"},
      {"empty text", "", "<none>"},
  };
  for (const ReadCase& c : cases) {
    // A new log for each case, so a stray message is blamed on the right one.
    MessageLog log;
    EXPECT_EQ(Dump(ParseElement(c.text).get()), c.tree) << c.what;
    EXPECT_TRUE(log.messages.empty()) << c.what;
  }
}

TEST(FileReader, CursorStopsBehindEachElementOrOnTheCallersEndTag) {
  std::string text = "<a v=\"100%\"/> <b></b></c><d/>";
  TMarkupCursor cursor(text);
  EXPECT_EQ(Dump(ParseElement(cursor).get()), "a(v=100%)");
  EXPECT_EQ(Dump(ParseElement(cursor).get()), "b()");
  // The end tag of b was consumed with b, but </c> belongs to whoever opened c: the reader returns
  // null and leaves it for the caller.
  EXPECT_EQ(ParseElement(cursor), nullptr);
  EXPECT_EQ(cursor.Rest(), "</c><d/>");
}

// In a UTF-8 project a name may hold any character: the last byte of 語
// (9E, a Shift-JIS lead byte) does not take the "=" after it along.
TEST(FileReader, Utf8NamesAndValuesKeepTheirBytes) {
  gRuntime.scriptEncoding = TScriptEncoding::Utf8;
  auto e = ParseElement("<generator 語=\"☃\" café=\"%22Zoë%22\"/>");
  gRuntime.scriptEncoding = TScriptEncoding::ShiftJis;
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(Dump(e.get()), "generator(語=☃,café=\"Zoë\")");
}

TEST(FileReader, ClassNameIsFoundIgnoringCase) {
  auto e = ParseElement("<generator className=\"K\" inst_X=\"1\"/>");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetAttr("classname"), "K");
  EXPECT_EQ(e->GetAttr("INST_x"), "1");
}

TEST(TagReader, ReadsTagsTextsAndDecodesOnce) {
  // Unlike the file reader, this one drops y = "2" because of the blanks around "=", and keeps one
  // entry per name. Decoding does not look at its own output: in %2522 the %25 becomes "%", and
  // the 22 after it stays text.
  const ReadCase cases[] = {
      {"only name=\"value\" pairs count", "<a x=\"1\"   y = \"2\" z=3/>", "a(x=1)"},
      {"one decoding pass", "<a w=\"a%2522b\" v=\"%3c%25%22\"/>", "a(w=a%22b,v=<%\")"},
      {"a repeated name keeps its last value, moved to the end", "<a x=\"1\" y=\"2\" x=\"3\"/>", "a(y=2,x=3)"},
      {"an empty name", "<a =\"3\"/>", "a(=3)"},
      {"a childless tag without slash", "<r><class name=\"A\"><b/></r>", "r(){class(name=A),b()}"},
      {"nested", "<r><a><b/></a><c/></r>", "r(){a(){b()},c()}"},
      {"double-byte tag and attribute names", "<\x83\x79 \x96\xBC=\"v\"/>", "\x83\x79(\x96\xBC=v)"},
      {"a NUL byte is an ordinary byte", "<a x=\"1\0002\"/>"s, "a(x=1\0002)"s},
  };
  for (const ReadCase& c : cases) {
    MessageLog log;
    EXPECT_EQ(Dump(ParseTag(c.text).get()), c.tree) << c.what;
    EXPECT_TRUE(log.messages.empty()) << c.what;
  }
}

TEST(TagReader, KeepsTheDecodedTextBetweenChildren) {
  auto e = ParseTag("<a>one<b/>x%3cy%253c<c></c>\r\n</a>");
  EXPECT_EQ(Dump(e.get()), "a(){b(),c()}");
  // One entry for each stretch of text directly inside a: before b, between b and c, and before
  // the end tag. They are decoded once, like attribute values, so %253c ends as %3c.
  EXPECT_EQ(e->texts, (std::vector<std::string>{"one", "x<y%3c", "\r\n"}));
}

TEST(TagReader, RaisesTagErrorWhenThereIsNoTag) {
  // No text at all, no "<", and a "<" whose tag has no ">".
  for (std::string text : {"", "plain text", "<never closed"}) {
    try {
      ParseTag(text);
      ADD_FAILURE() << text;
    } catch (const EMarkupError& e) {
      EXPECT_STREQ(e.what(), "Tag Error");
    }
  }
}

TEST(TagReader, ReportsAMissingEndTagWithTheRestOfTheText) {
  MessageLog log;
  auto e = ParseTag("<a>text<b>more");
  EXPECT_EQ(Dump(e.get()), "a(){b()}");
  // The innermost element reports first: b still has "more" left, and by the time a finds its end
  // tag missing the text is used up.
  EXPECT_EQ(log.messages, (std::vector<std::string>{"invalid Tag : more", "invalid Tag : "}));
}

// Every node in document order with its depth.
void Flatten(const TMarkupElement& e, int depth, std::vector<std::pair<int, const TMarkupElement*>>& out) {
  // A node goes in before its children, so the last entry is the node the reader reached last, the
  // only one that may be incomplete.
  out.emplace_back(depth, &e);
  for (const auto& child : e.children) Flatten(*child, depth + 1, out);
}

// A text cut anywhere reads as the start of the whole tree: every node but the
// last read in full, the last with a start of its tag name and attributes, and
// never an attribute whose value was cut.
void ExpectPrefixOf(const TMarkupElement* partial, const TMarkupElement& full, const std::string& where) {
  // No element at all counts as an empty start of the tree.
  if (!partial) return;
  std::vector<std::pair<int, const TMarkupElement*>> got, want;
  Flatten(*partial, 0, got);
  Flatten(full, 0, want);
  // Also keeps want[i] below within range. A failed ASSERT leaves only this helper; the calling
  // test goes on with its next cut.
  ASSERT_LE(got.size(), want.size()) << where;
  for (size_t i = 0; i < got.size(); ++i) {
    const TMarkupElement& g = *got[i].second;
    const TMarkupElement& w = *want[i].second;
    // Equal depths in document order mean the same shape, so parents need no comparison of their
    // own.
    ASSERT_EQ(got[i].first, want[i].first) << where;
    if (i + 1 < got.size()) {
      // Only the part before the first brace is compared, the tag and its attributes:
      // "a(x=1){b()}" becomes "a(x=1)". Children have entries of their own, and the partial node
      // may lack some. A brace in an attribute value would shorten the comparison; kDocument has
      // none.
      ASSERT_EQ(Dump(&g).substr(0, Dump(&g).find('{')), Dump(&w).substr(0, Dump(&w).find('{'))) << where;
      continue;
    }
    // The name may stop short, as "glob" for "globalvalue".
    ASSERT_TRUE(w.tagName.starts_with(g.tagName)) << where;
    ASSERT_LE(g.attrs.size(), w.attrs.size()) << where;
    // Entries must match whole, so an attribute with a shortened value fails here.
    for (size_t a = 0; a < g.attrs.size(); ++a) ASSERT_EQ(g.attrs[a], w.attrs[a]) << where;
  }
}

// Mixes a class tag without slash, escapes, double-byte text and nested elements. It must end in
// exactly one CR LF after the root's end tag, because the cut test of the tag reader subtracts
// those two bytes.
const std::string kDocument =
    "<resourcelist name=\"usr\">\r\n"
    " <resourcelist name=\"classes\">\r\n"
    "  <class name=\"Boot\" src=\"boot.mevok\" category=\"\x83\x51\x81\x5B\x83\x80\"/>\r\n"
    "  <class name=\"A\" src=\"a.mevok\">\r\n"
    " </resourcelist>\r\n"
    " <globalvalue name=\"$title\" value=\"%22Hello%22 50%25\"/>\r\n"
    " <generator className=\"Char\" name=\"g1\" inst_x=\"10\" const_y=\"%3c20%3e\"/>\r\n"
    " <page name=\"$p\" src=\"p.cmml\"><resinst type=\"string\" name=\"t\" value=\"x\"/></page>\r\n"
    "</resourcelist>\r\n";

TEST(FileReader, ATextCutAnywhereGivesTheStartOfTheTree) {
  auto full = ParseElement(kDocument);
  // The whole tree is pinned down first, since the cuts are measured against it.
  ASSERT_EQ(Dump(full.get()),
            "resourcelist(name=usr){resourcelist(name=classes){class(name=Boot,src=boot.mevok,category="
            "\x83\x51\x81\x5B\x83\x80),class(name=A,src=a.mevok)},globalvalue(name=$title,value=\"Hello\" "
            "50%),generator(className=Char,name=g1,inst_x=10,const_y=<20>),page(name=$p,src=p.cmml){resinst("
            "type=string,name=t,value=x)}}");
  MessageLog log;
  // Runs from the empty text up to and including the whole document.
  for (size_t cut = 0; cut <= kDocument.size(); ++cut) {
    std::string text = kDocument.substr(0, cut);  // its own buffer, so ASan sees reads past the cut
    auto partial = ParseElement(text);
    ExpectPrefixOf(partial.get(), *full, "cut at " + std::to_string(cut));
  }
  EXPECT_TRUE(log.messages.empty());
}

TEST(TagReader, ATextCutAnywhereRaisesOrGivesTheStartOfTheTree) {
  auto full = ParseTag(kDocument);
  MessageLog log;
  for (size_t cut = 0; cut <= kDocument.size(); ++cut) {
    std::string text = kDocument.substr(0, cut);
    // The log is shared by all cuts; this count separates the messages of the current one.
    size_t shown = log.messages.size();
    try {
      auto partial = ParseTag(text);
      ExpectPrefixOf(partial.get(), *full, "cut at " + std::to_string(cut));
      // Only the closing CR LF may be missing without a report. With one more byte gone the root's
      // end tag has lost its ">".
      if (cut < kDocument.size() - 2) {
        EXPECT_GT(log.messages.size(), shown) << "no report at cut " << cut;
      }
    } catch (const EMarkupError& e) {
      EXPECT_STREQ(e.what(), "Tag Error");
      // The first ">" is at index 24: a cut at 24 leaves it out and may throw, a cut at 25
      // includes it and may not.
      EXPECT_LE(cut, kDocument.find('>')) << "a whole first tag was there at cut " << cut;
    }
  }
}

// Whether the writer can give back what the reader made of a damaged text.
// It cannot for an element without a name ("<>" writes "</>" when childless,
// and "< a" reads "a" as the name), nor for an attribute whose last lead byte
// took the "=" as its second byte (the name then holds the "=").
bool Writable(const TMarkupElement& e) {
  if (e.tagName.empty()) return false;
  for (const std::string& entry : e.attrs) {
    const size_t name = entry.find('=');
    if (name != std::string::npos && AttrNameLength(entry, 0) != name) return false;
  }
  return std::all_of(e.children.begin(), e.children.end(), [](const auto& child) { return Writable(*child); });
}

TEST(Readers, DamagedDocumentsNeverBreakTheReaders) {
  // Deterministic mutants of a real document: bytes replaced by markup
  // specials, NULs and lone lead bytes, pieces cut out or repeated.
  const char specials[] = {'<', '>', '/', '"', '%', '=', ' ', '\0', '\x81', '\xB1', 'a', '\n'};
  std::mt19937 random(20240601);
  MessageLog log;
  int sameAgain = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text = kDocument;
    int edits = 1 + random() % 6;
    for (int i = 0; i < edits && !text.empty(); ++i) {
      size_t at = random() % text.size();
      switch (random() % 3) {
        case 0: text[at] = specials[random() % sizeof specials]; break;
        case 1: text.erase(at, random() % 16); break;
        case 2: text.insert(at, text.substr(at, random() % 32)); break;
      }
    }
    SCOPED_TRACE("round " + std::to_string(round));
    // Each reader gives an element or nothing (ParseTag: an error), and what
    // it gives is written out so that it reads back, and where the writer can
    // say what was read, reads back the same.
    if (auto e = ParseElement(text)) {
      const std::string written = e->Serialize(" ");
      auto again = ParseElement(written);
      ASSERT_NE(again, nullptr) << written;
      if (Writable(*e)) {
        ++sameAgain;
        EXPECT_EQ(again->Serialize(" "), written);
      }
    }
    std::unique_ptr<TMarkupElement> tag;
    try {
      tag = ParseTag(text);
    } catch (const EMarkupError&) {
      continue;
    }
    ASSERT_NE(tag, nullptr);
    const std::string written = tag->Serialize("");
    std::unique_ptr<TMarkupElement> again;
    ASSERT_NO_THROW(again = ParseTag(written)) << written;
    ASSERT_NE(again, nullptr);
    if (Writable(*tag)) {
      ++sameAgain;
      EXPECT_EQ(again->Serialize(""), written);
    }
  }
  EXPECT_GT(sameAgain, 5000);  // most mutants of both readers are checked to the byte
}

TEST(Readers, DeepNestingIsReportedAndKeepsWhatWasRead) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "<a>";
  using Reader = std::function<std::unique_ptr<TMarkupElement>(std::string_view)>;
  // ParseElement also has an overload for a cursor, so lambdas pick the one that takes text.
  for (Reader read : {Reader([](std::string_view t) { return ParseElement(t); }),
                      Reader([](std::string_view t) { return ParseTag(t); })}) {
    MessageLog log;
    auto e = read(text);
    int depth = 0;
    // Each element has at most one child here, so following the first child measures the whole
    // depth.
    for (const TMarkupElement* n = e.get(); n; n = n->children.empty() ? nullptr : n->children[0].get()) ++depth;
    EXPECT_EQ(depth, kMaxMarkupDepth);
    ASSERT_FALSE(log.messages.empty());
    // Only the first message is fixed; reports of missing end tags may follow it.
    EXPECT_EQ(log.messages.front(), "Markup nested too deeply");
  }
}

// No time is measured. A reader that rescanned the 4 MiB value for each byte would need about 17
// million million steps, and the test would practically never end.
TEST(Readers, VeryLongNamesAndValuesReadInLinearTime) {
  std::string big(4 << 20, 'v');
  // Followed by "vv" it is no escape and has to survive as it is.
  big[1000] = '%';  // a stray % among them
  std::string longName(1 << 20, 'n');
  std::string text = "<a " + longName + " x=\"" + big + "\"/>";
  auto viaFile = ParseElement(text);
  auto viaTag = ParseTag(text);
  ASSERT_NE(viaFile, nullptr);
  EXPECT_EQ(viaFile->GetAttr(longName), big);  // the file reader takes the next quoted value
  EXPECT_EQ(viaTag->GetAttr("x"), big);
  // The long name has no value of its own, so the tag reader drops it and keeps x alone.
  EXPECT_EQ(viaTag->AttrCount(), 1);
}

TEST(Readers, WriterOutputReadsBackTheSame) {
  TMarkupElement root("resourcelist");
  root.SetAttr("name", "r");
  TMarkupElement* page = root.AddChild(std::make_unique<TMarkupElement>("page"));
  page->SetAttr("name", "$p\x83\x41");
  // Holds the escaped characters and texts that only look like escapes: %22 is written as %2522
  // and has to come back as %22, not as a quote.
  page->SetAttr("title", "He said \"hi\" <b> 100% %22 %253c");
  page->SetAttr("lines", "one\r\ntwo");
  page->SetAttr("nul", "a\0b"s);
  page->SetAttr("dropped", "");
  TMarkupElement* inst = page->AddChild(std::make_unique<TMarkupElement>("resinst"));
  inst->SetAttr("value", ">");
  root.AddChild(std::make_unique<TMarkupElement>("globalvalue"))->SetAttr("value", "%");

  std::string written = root.Serialize("");
  auto viaFile = ParseElement(written);
  auto viaTag = ParseTag(written);
  ASSERT_NE(viaFile, nullptr);
  // Compared with the written text, not with root, because the empty attribute is lost in writing.
  EXPECT_EQ(viaFile->Serialize(""), written);
  EXPECT_EQ(viaTag->Serialize(""), written);
  EXPECT_EQ(viaFile->children[0]->GetAttr("title"), "He said \"hi\" <b> 100% %22 %253c");
  EXPECT_EQ(viaTag->children[0]->GetAttr("title"), "He said \"hi\" <b> 100% %22 %253c");
  EXPECT_EQ(viaFile->children[0]->GetAttr("nul"), "a\0b"s);
  EXPECT_EQ(viaFile->children[0]->AttrCount(), 4);  // the empty value was not written
}

}  // namespace
}  // namespace mevok
