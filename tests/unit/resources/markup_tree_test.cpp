// Parsing resources from texts and linked files, and the operations that
// create, add, remove and save resources by dotted name.
#include <gtest/gtest.h>

#include "fake_resource.h"
#include "markup_test_util.h"
#include "resources/markup/markup_error.h"
#include "resources/markup/markup_tree.h"

namespace mevok {
namespace {

using test::FakeResource;
using test::MessageLog;
using test::ScratchDir;

// Builds trees of fake resources from texts and from files in a scratch folder, then creates,
// adds, removes and saves resources by dotted name, starting from a root. Each test begins with a
// root that holds usr, which holds an empty classes. A src becomes a full path resolved from the
// folder of the file it is written in, which is why results are compared with dir.File. The log
// shows whether an operation kept quiet or reported a failure.
class MarkupTree : public ::testing::Test {
 protected:
  MarkupTree() {
    // Has to come before the parse, which looks its tags up in this registry.
    test::RegisterFakeKinds(tags);
    root = ParseResource(tags, "<resourcelist name=\"root\"><resourcelist name=\"usr\">"
                               "<resourcelist name=\"classes\"/></resourcelist></resourcelist>", dir.path);
  }

  ScratchDir dir;
  TTagRegistry<FakeResource> tags;
  std::unique_ptr<FakeResource> root;
  MessageLog log;
};

TEST_F(MarkupTree, ParseResourceReadsTheFirstElementOnly) {
  // The text before the first element is skipped and the second element is left unread, both
  // without a message.
  auto r = ParseResource(tags, "junk <globalvalue name=\"$a\" value=\"1\"/> <globalvalue name=\"$b\"/>", "/x");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->name, "$a");
  EXPECT_EQ(r->value, "1");
  EXPECT_EQ(ParseResource(tags, "no element here", "/x"), nullptr);
  EXPECT_TRUE(log.messages.empty());
}

TEST_F(MarkupTree, LinkedFilesResolveTheirPathsFromTheirOwnFolder) {
  // The link differs from the file on disk in letter case and in its separator. Neither a.mevok
  // nor b.mevok is ever written: loading resolves the path of a class without needing the file.
  dir.Write("main.mevokres",
            "<resourcelist name=\"main\">\r\n <link src=\"SUB\\Inner.mevokres\"/>\r\n"
            " <class name=\"B\" src=\"b.mevok\"/>\r\n</resourcelist>\r\n");
  dir.Write("sub/inner.mevokres", "<resourcelist name=\"inner\"><class name=\"A\" src=\"a.mevok\"/></resourcelist>");
  auto main = LoadLinkedFile(tags, "main.mevokres", dir.path);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->src, dir.File("main.mevokres"));
  EXPECT_EQ(main->Names(), "inner,B");
  FakeResource* inner = main->Resolve("inner");
  // The path keeps the spelling of the link, with the separator turned, not the spelling on disk.
  EXPECT_EQ(inner->src, dir.File("SUB/Inner.mevokres"));
  EXPECT_EQ(inner->Resolve("a")->src, dir.File("SUB/a.mevok"));
  EXPECT_EQ(main->Resolve("b")->src, dir.File("b.mevok"));
  EXPECT_TRUE(log.messages.empty());
}

TEST_F(MarkupTree, AMissingLinkedFileEndsTheLoad) {
  dir.Write("main.mevokres", "<resourcelist name=\"main\"><link src=\"gone.mevokres\"/></resourcelist>");
  EXPECT_THROW(LoadLinkedFile(tags, "main.mevokres", dir.path), EInOutError);
  // Compared before the second load, so only the messages of the first one count.
  EXPECT_EQ(log.messages, (std::vector<std::string>{dir.File("gone.mevokres") + " is not found."}));
  // The guard let go of the files on the way out: loading again works the same.
  EXPECT_THROW(LoadLinkedFile(tags, "main.mevokres", dir.path), EInOutError);
}

TEST_F(MarkupTree, LinksBackToAFileBeingLoadedAreReportedAndSkipped) {
  dir.Write("a.mevokres", "<resourcelist name=\"a\"><link src=\"b.mevokres\"/><globalvalue name=\"ga\"/></resourcelist>");
  // Names the first file in capitals: the check for files being loaded has to ignore letter case,
  // or a and b would go on loading each other.
  dir.Write("b.mevokres", "<resourcelist name=\"b\"><link src=\"A.MEVOKRES\"/><globalvalue name=\"gb\"/></resourcelist>");
  auto a = LoadLinkedFile(tags, "a.mevokres", dir.path);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Names(), "b,ga");
  // Only the link back is lost; the rest of b is read as usual.
  EXPECT_EQ(a->Resolve("b")->Names(), "gb");
  EXPECT_EQ(log.messages, (std::vector<std::string>{dir.File("A.MEVOKRES") + " is linked recursively."}));
}

TEST_F(MarkupTree, NewResourceAtCreatesEachKindAndItsMissingFile) {
  ASSERT_TRUE(NewResourceAt(tags, *root, dir.path, "", "usr.folder", TNewResourceKind::Folder));
  // A name without a dot goes straight into the root.
  ASSERT_TRUE(NewResourceAt(tags, *root, dir.path, "", "$score", TNewResourceKind::GlobalValue));
  // No cls folder exists beforehand; the class is still added with its src, and nothing is
  // reported.
  ASSERT_TRUE(NewResourceAt(tags, *root, dir.path, "cls\\Hero.mevok", "usr.classes.Hero", TNewResourceKind::Class));
  ASSERT_TRUE(NewResourceAt(tags, *root, dir.path, "stage.cmml", "usr.stage", TNewResourceKind::Link));

  EXPECT_EQ(root->Resolve("usr.folder")->kind, FakeResource::Folder);
  EXPECT_EQ(root->Resolve("$score")->value, "0");
  EXPECT_EQ(root->Resolve("$score")->src, "");
  FakeResource* hero = root->Resolve("usr.classes.hero");
  EXPECT_EQ(hero->kind, FakeResource::Class);
  EXPECT_EQ(hero->src, dir.File("cls/Hero.mevok"));
  // A link leaves no resource kind of its own: what is added is the folder read from the linked
  // file, here the one just created.
  FakeResource* stage = root->Resolve("usr.stage");
  EXPECT_EQ(stage->kind, FakeResource::Folder);
  EXPECT_EQ(stage->src, dir.File("stage.cmml"));
  EXPECT_EQ(dir.Read("stage.cmml"), "<resourcelist name=\"stage\">\r\n</resourcelist>\r\n");
  // New resources go behind the existing ones, in the order of the calls.
  EXPECT_EQ(root->Resolve("usr")->Names(), "classes,folder,stage");
  EXPECT_TRUE(log.messages.empty());
}

TEST_F(MarkupTree, NewResourceAtKeepsExistingFilesAndNeedsAnExistingFolder) {
  dir.Write("a.mevok", "extends Sprite;\r\n");
  // Written only to make the cls folder, since Write creates the parent folders of its file.
  dir.Write("cls/placeholder", "");
  ASSERT_TRUE(NewResourceAt(tags, *root, dir.path, "a.mevok", "A", TNewResourceKind::Class));
  EXPECT_EQ(dir.Read("a.mevok"), "extends Sprite;\r\n");
  ASSERT_TRUE(NewResourceAt(tags, *root, dir.path, "cls/b.mevok", "B", TNewResourceKind::Class));
  EXPECT_EQ(dir.Read("cls/b.mevok"), "extends classes.lang.Object;\r\n");
  // A missing parent is not created on the way; the call fails instead.
  EXPECT_FALSE(NewResourceAt(tags, *root, dir.path, "", "nowhere.x", TNewResourceKind::Folder));
  // A name that needs escaping stays one attribute value.
  ASSERT_TRUE(NewResourceAt(tags, *root, dir.path, "", "usr.a\"b<c>", TNewResourceKind::GlobalValue));
  EXPECT_NE(root->Resolve("usr")->FindChild("a\"b<c>"), nullptr);
}

TEST_F(MarkupTree, AddAndRemoveByDottedName) {
  auto make = [&](const char* text) { return ParseResource(tags, text, dir.path); };
  // The last part of the dotted name replaces the name in the markup, so Old becomes Renamed.
  ASSERT_TRUE(AddResourceAt(*root, "usr.classes.Renamed", make("<class name=\"Old\"/>")));
  EXPECT_EQ(root->Resolve("usr.classes")->Names(), "Renamed");
  ASSERT_TRUE(AddResourceAt(*root, "top", make("<globalvalue/>")));
  EXPECT_EQ(root->Names(), "usr,top");

  // The counter is static and other resources have already been destroyed, so only the difference
  // means something.
  int destroyedBefore = FakeResource::destroyed;
  EXPECT_FALSE(AddResourceAt(*root, "no.such.Thing", make("<globalvalue/>")));
  EXPECT_EQ(FakeResource::destroyed, destroyedBefore + 1);  // not added: freed

  // Lookup ignores letter case for each part of the name.
  EXPECT_TRUE(RemoveResourceAt(*root, "USR.classes.renamed"));
  EXPECT_EQ(root->Resolve("usr.classes")->Names(), "");
  EXPECT_TRUE(RemoveResourceAt(*root, "top"));
  EXPECT_FALSE(RemoveResourceAt(*root, "top"));
  EXPECT_FALSE(RemoveResourceAt(*root, "no.such.Thing"));
  EXPECT_EQ(root->Names(), "usr");
}

TEST_F(MarkupTree, SavedResourcesReadBackTheSame) {
  // Only % escapes are decoded: &lt; is plain text and has to pass through loading and saving
  // unchanged.
  dir.Write("page.cmml",
            "<resourcelist name=\"page\"><globalvalue name=\"$t\" value=\"%22a%22 &lt; 100%25\"/>"
            "<resourcelist name=\"sub\"><class name=\"C\" src=\"c.mevok\"/></resourcelist></resourcelist>");
  // The file exists already, so the link loads it instead of writing an empty one.
  ASSERT_TRUE(NewResourceAt(tags, *root, dir.path, "page.cmml", "usr.page", TNewResourceKind::Link));
  ASSERT_TRUE(SaveResource(*root, "usr.page"));
  std::string saved = dir.Read("page.cmml");
  // Only the first line is compared as text; the rest is checked by loading the file again.
  EXPECT_EQ(saved.substr(0, saved.find("\r\n")), "<resourcelist name=\"page\">");

  auto again = LoadLinkedFile(tags, "page.cmml", dir.path);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Resolve("$t")->value, "\"a\" &lt; 100%");
  EXPECT_EQ(again->Resolve("sub.c")->src, dir.File("c.mevok"));
  std::vector<std::string> before, after;
  // Both trees are written with the same arguments, so equal lines mean equal content.
  root->Resolve("usr.page")->WriteTo(before, "", 0);
  again->WriteTo(after, "", 0);
  EXPECT_EQ(before, after);
  EXPECT_TRUE(log.messages.empty());
}

TEST_F(MarkupTree, ResourcesWithoutAFileCannotBeSaved) {
  // usr.classes exists but has no src, while usr.missing is not found at all; both return false
  // with the same message.
  EXPECT_FALSE(SaveResource(*root, "usr.classes"));
  EXPECT_FALSE(SaveResource(*root, "usr.missing"));
  EXPECT_EQ(log.messages,
            (std::vector<std::string>{"usr.classes Cannot be saved.", "usr.missing Cannot be saved."}));
}

}  // namespace
}  // namespace mevok
