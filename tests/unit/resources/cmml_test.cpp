// CMML objects: scripts reading and building markup elements held by a
// host-side document, through the kernel's CMML class.
#include <gtest/gtest.h>

#include "kernel_fixture.h"
#include "resources/cmml.h"
#include "resources/markup/markup_reader.h"

namespace mevok::test {
namespace {

// Gives each test a host-side document of a scene with two obj children, and a script global $_doc
// standing for its root. The document belongs to the fixture, not to the script object.
class CMMLTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    // A fatal assertion leaves only the function it is in, so a failed base SetUp would otherwise
    // carry on here without a kernel.
    if (HasFatalFailure()) return;
    doc = std::make_unique<TCMMLDocument>(ParseTag("<scene title=\"a\"><obj n=\"x\"/><obj n=\"y\"/></scene>"));
    SetGlobal("$_doc", MakeCMMLObject(*doc, doc->Root()));
  }
  void TearDown() override {
    // The document goes while the kernel still runs and $_doc may still refer to it. A test that
    // has already reset it loses nothing by this second reset.
    doc.reset();
    KernelTest::TearDown();
  }
  std::unique_ptr<TCMMLDocument> doc;
};

TEST_F(CMMLTest, ScriptsReadAndChangeTheElementTree) {
  ASSERT_EQ(GlobalCell("$_doc")->tag, vtObject);
  EXPECT_EQ(GlobalCell("$_doc")->obj()->Class(), ClassAt("classes.lang.CMML"));
  ASSERT_EQ(Run("$_tag = $_doc.getTagName(); $_title = $_doc.getAttr(\"TITLE\"); $_none = $_doc.getAttr(\"z\");"
                "$_items = $_doc.getSubItems(); $_count = $_items.size(); $_second = $_items.get(1).getAttr(\"n\");"
                "$_leaf = $_items.get(0).getSubItems().size();"
                "$_doc.setAttr(\"title\", \"b\"); $_doc.setTagName(\"stage\");"
                "$_new = $_doc.addSubItem(\"light\"); $_new.setAttr(\"on\", 1); $_newTag = $_new.getTagName();"
                "$_after = $_doc.getSubItems().size();"),
            0);
  EXPECT_EQ(TextOfExpr("$_tag"), "scene");
  // The script asked for "TITLE" and the tag says "title", so attribute names match without regard
  // to case. A missing attribute gives empty text, not null.
  EXPECT_EQ(TextOfExpr("$_title"), "a");
  EXPECT_EQ(TextOfExpr("$_none"), "");
  EXPECT_EQ(IntOf("$_count"), 2);
  EXPECT_EQ(TextOfExpr("$_second"), "y");
  EXPECT_EQ(IntOf("$_leaf"), 0);
  EXPECT_EQ(TextOfExpr("$_newTag"), "light");
  EXPECT_EQ(IntOf("$_after"), 3);
  // Read from the host side, this shows that the script's changes went into the document itself
  // and not into a copy.
  EXPECT_EQ(Dump(doc->Root()), "stage(title=b){obj(n=x),obj(n=y),light(on=1)}");
  // One handle per element, however many CMML objects stand for it.
  TMarkupElement* light = doc->Root()->children[2].get();
  EXPECT_TRUE(doc->HandleOf(light).SameBits(doc->HandleOf(light)));
  EXPECT_EQ(ElementOfHandle(doc->HandleOf(light)), light);
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

// The stray ">" draws one message, but the element is still added under the name x, as third
// child.
TEST_F(CMMLTest, AddSubItemReadsTheTagWithTheTagReader) {
  ASSERT_EQ(Run("$_a = $_doc.addSubItem(\"x>\"); $_aTag = $_a.getTagName();"), 0);
  EXPECT_EQ(TextOfExpr("$_aTag"), "x");
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].rfind("invalid Tag : ", 0), 0u) << messages.messages[0];
  EXPECT_EQ(Dump(doc->Root()), "scene(title=a){obj(n=x),obj(n=y),x()}");
}

// Three bad handles are tried: a plain number, a genuine handle that belongs to a resource, and
// one whose document is gone. Each getter answers null and no script error is logged.
TEST_F(CMMLTest, HandlesOfTheWrongKindOrOfAFreedDocumentChangeNothing) {
  ASSERT_EQ(Run("$_forged = new CMML(5); $_t1 = $_forged.getTagName(); $_forged.setAttr(\"a\", \"b\");"
                "$_res = new CMML(getResource(\"classes\").getTObject()); $_t2 = $_res.getSubItems();"),
            0);
  EXPECT_EQ(GlobalCell("$_t1")->tag, vtNull);
  EXPECT_EQ(GlobalCell("$_t2")->tag, vtNull);

  doc.reset();
  ASSERT_EQ(Run("$_t3 = $_doc.getTagName(); $_doc.setTagName(\"gone\"); $_t4 = $_doc.addSubItem(\"y\");"), 0);
  EXPECT_EQ(GlobalCell("$_t3")->tag, vtNull);
  EXPECT_EQ(GlobalCell("$_t4")->tag, vtNull);
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

}  // namespace
}  // namespace mevok::test
