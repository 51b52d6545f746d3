// Custom resources (tags whose class is classes.customres.T) and the
// BuiltInResource wrappers that stand for resources in scripts, against the
// kernel's own classes.
#include <gtest/gtest.h>

#include "kernel_fixture.h"
#include "resources/builtin_resource.h"
#include "resources/custom_resource.h"
#include "runtime/string_body.h"

namespace mevok::test {
namespace {

// A custom kind that answers onInit with $_answer and notes its destruction.
constexpr const char* kNote = R"(extends classes.customres.CustomResource;
function setTitle(t) {
  title = t;
}
function onInit() {
  return $_answer;
}
function onDestroy() {
  $_destroyed = $_destroyed + 1;
}
)";

// The note class lets a test choose the answer of onInit through $_answer and see destructions in
// $_destroyed, so the C++ side can be checked through plain script globals.
class CustomResourceTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    if (HasFatalFailure()) return;
    AddClass("classes.customres", "note", kNote);
  }

  // WriteTo appends one string per entry, and such a string may itself contain line breaks. Any
  // count other than one comes back as a text like "<0 entries>", which tests also use to require
  // that nothing is written.
  std::string Written(TResource* r) {
    std::vector<std::string> lines;
    r->WriteTo(lines, "  ", 0);
    return lines.size() == 1 ? lines[0] : "<" + std::to_string(lines.size()) + " entries>";
  }
};

TEST_F(CustomResourceTest, ScriptObjectOfAResourceIsOneBuiltInResourceMadeOnFirstUse) {
  TResource* lang = gRuntime.tree.root->Resolve("classes.lang");
  int32_t before = SnippetCounter();
  TValue* cell = GetScriptObject(lang);
  ASSERT_EQ(cell->tag, vtObject);
  EXPECT_EQ(cell->obj()->Class(), ClassAt("classes.lang.BuiltInResource"));
  TScriptObject* wrapper = cell->obj();
  EXPECT_EQ(GetScriptObject(lang), cell);
  EXPECT_EQ(cell->obj(), wrapper);
  // Making a wrapper advances the snippet counter by one, so a second wrapper would show here as
  // before + 2.
  EXPECT_EQ(SnippetCounter(), before + 1) << "the second call makes no wrapper";

  // Scripts reach the same wrapper, its handle and the folder's children.
  ASSERT_EQ(Run("$_r = getResource(\"classes.lang\"); $_same = ($_r == getResource(\"CLASSES.Lang\"));"
                "$_subs = $_r.getSubRes(); $_h = $_r.getTObject();"),
            0);
  EXPECT_EQ(GlobalCell("$_r")->obj(), wrapper);
  // The two paths differ only in case, so this also requires the lookup to ignore case and still
  // end at the one wrapper.
  EXPECT_EQ(IntOf("$_same"), 1);
  EXPECT_EQ(HostOf(*GlobalCell("$_h")), lang);
  EXPECT_EQ(IntOf("$_subs.size()"), static_cast<int32_t>(lang->AsList()->Children().size()));
  // The list holds handles of the child resources themselves, not wrappers, so the host of an
  // element is directly the class record.
  EXPECT_EQ(HostOf(*ValueOf("$_subs.get(1)")), ClassAt("classes.lang.String"));
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST_F(CustomResourceTest, BuiltInResourceNativesAnswerNullForTheWrongKind) {
  ASSERT_EQ(Run("$_cls = getResource(\"classes.lang.Object\");"
                "$_noSubs = $_cls.getSubRes(); $_noCustom = getResource(\"classes\").getCustomRes();"
                "$_missing = getResource(\"no.such.thing\"); $_w = new BuiltInResource(12345); $_forged = $_w.getSubRes();"),
            0);
  EXPECT_EQ(GlobalCell("$_noSubs")->tag, vtNull);
  EXPECT_EQ(GlobalCell("$_noCustom")->tag, vtNull);
  // An unknown path gives a value whose text is 0, unlike the null that the wrapper's methods
  // answer above.
  EXPECT_EQ(TextOfExpr("$_missing"), "0");
  // The wrapper was built on the plain number 12345 instead of a handle, and getSubRes has to
  // answer null for it.
  EXPECT_EQ(GlobalCell("$_forged")->tag, vtNull);
}

TEST_F(CustomResourceTest, TagWithACustomClassMakesItsObjectWithStringFields) {
  // The tag mixes what is kept with what is dropped. TITLE finds the field title despite its case,
  // and %22 becomes a quotation mark. The count, nosuch and other entries do not appear in the
  // line written back further down.
  auto* note = AddResource<TCustomResource>("proj",
                                            "<note name=\"n1\" src=\"sub\\n1.txt\">"
                                            "<resinst type=\"string\" name=\"TITLE\" value=\"He said %22hi%22\"/>"
                                            "<resinst type=\"int\" name=\"count\" value=\"3\"/>"
                                            "<resinst type=\"string\" name=\"nosuch\" value=\"x\"/>"
                                            "<other/></note>");
  ASSERT_NE(note, nullptr);
  TScriptObject* o = note->CustomObject();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->Class(), ClassAt("classes.customres.note"));
  EXPECT_EQ(note->scriptObj.obj(), o);
  EXPECT_FALSE(o->Class()->HasField(Intern("nosuch"))) << "fields the class lacks are not made";

  // getResource gives the custom object itself; its methods reach the resource.
  ASSERT_EQ(Run("$_c = getResource(\"proj.n1\"); $_title = $_c.title; $_name = $_c.getName();"
                "$_url = $_c.getURL(); $_full = $_c.getFullPath(); $_init = $_c.onInit();"
                "$_h = getResource(\"proj\").getSubRes().get(0); $_w = new BuiltInResource($_h);"
                "$_viaWrapper = ($_w.getCustomRes() == $_c);"),
            0);
  EXPECT_EQ(GlobalCell("$_c")->obj(), o);
  EXPECT_EQ(TextOfExpr("$_title"), "He said \"hi\"");
  EXPECT_EQ(TextOfExpr("$_name"), "n1");
  EXPECT_EQ(TextOfExpr("$_url"), "/proj/sub/n1.txt");
  EXPECT_EQ(TextOfExpr("$_full"), "proj.n1");
  EXPECT_EQ(IntOf("$_viaWrapper"), 1);
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();

  // Written with its string fields, escaped, and read back to the same text.
  gRuntime.tree.baseDir = "/proj";
  // With baseDir set to the project, the path is written relative again, with its backslash. The
  // field takes the spelling of the class, title, not the TITLE of the tag that was read.
  std::string line = Written(note);
  EXPECT_EQ(line,
            "<note name=\"n1\" src=\"sub\\n1.txt\">\r\n"
            " <resinst type=\"string\" name=\"title\" value=\"He said %22hi%22\"/></note>");
  auto* again = AddResource<TCustomResource>("proj", line);
  ASSERT_NE(again, nullptr);
  // Reading the written line and writing it once more must change nothing, which shows that the
  // escaping is undone exactly once on the way in.
  EXPECT_EQ(Written(again), line);
}

TEST_F(CustomResourceTest, PageEntryReadAndWrittenGivesTheSameLine) {
  const std::string line = "<page name=\"$page_a\" src=\"a.cmml\"/>";
  auto* page = AddResource<TCustomResource>("proj", line);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->CustomObject(), nullptr);
  EXPECT_EQ(page->CustomObject()->Class(), ClassAt("classes.customres.page"));
  // In memory src is the full path. The line can only come out as it went in because baseDir is
  // set before writing and the prefix is taken off again.
  EXPECT_EQ(page->src, "/proj/a.cmml");
  gRuntime.tree.baseDir = "/proj";
  EXPECT_EQ(Written(page), line);
  TInitContext context;
  page->InitStep(context);
  EXPECT_EQ(context.done, 1) << "the kernel's onInit answers ready";
}

TEST_F(CustomResourceTest, OnInitAnswerDecidesHowTheResourceCounts) {
  auto* note = AddResource<TCustomResource>("proj", "<note name=\"n\"/>");
  ASSERT_NE(note, nullptr);
  struct Case {
    const char* answer;
    int pending, done, failed;
  };
  // Numbers are cut to whole ones, so 2.5 is ready like 2, while the string "2" is not a number
  // and stays pending, as do 1, 0 and null. An answer of 3 is a failure, and -1 and 4 raise no
  // counter.
  const Case cases[] = {
      {"2", 0, 1, 0},   {"2.5", 0, 1, 0}, {"\"2\"", 1, 0, 0}, {"1", 1, 0, 0}, {"0", 1, 0, 0},
      {"null", 1, 0, 0}, {"3", 0, 0, 1},  {"-1", 0, 0, 0},    {"4", 0, 0, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Run(std::string("$_answer = ") + c.answer + ";"), 0) << c.answer;
    // A new context for each case keeps the counts of one answer from adding to those of the next.
    TInitContext context;
    note->InitStep(context);
    EXPECT_EQ(context.pending, c.pending) << c.answer;
    EXPECT_EQ(context.done, c.done) << c.answer;
    EXPECT_EQ(context.failed, c.failed) << c.answer;
  }
  EXPECT_EQ(TextOfExpr("$_tmp_val1"), "0") << "the object is not left in the hand-over global";
}

TEST_F(CustomResourceTest, InitializationAsksAgainUntilReadyAndFailsOnAnError) {
  AddClass("classes.customres", "slow",
           "extends classes.customres.CustomResource;\n"
           "function onInit() { $_asked = $_asked + 1; if ($_asked < 2) return 1; return 2; }\n");
  AddClass("classes.customres", "broken",
           "extends classes.customres.CustomResource;\nnative notBound;\n"
           "function onInit() { return notBound(); }\n");
  // slow counts its calls from 0, and note needs the answer 2, or the pass below would have a
  // resource that never becomes ready.
  ASSERT_EQ(Run("$_asked = 0; $_answer = 2;"), 0);
  AddResource("proj", "<slow name=\"s\"/>");
  AddResource("proj", "<note name=\"n\"/>");
  EXPECT_TRUE(gRuntime.tree.root->Resolve("proj")->Initialize());
  // The first call raises $_asked to 1 and answers 1, pending. The second raises it to 2 and
  // answers 2, so initialization stops asking.
  EXPECT_EQ(IntOf("$_asked"), 2);

  // An onInit that stops with an error cannot become ready: the pass fails
  // instead of counting whatever an earlier onInit answered.
  AddResource("proj", "<broken name=\"b\"/>");
  EXPECT_THROW(gRuntime.tree.root->Resolve("proj")->Initialize(), ERuntimeError);
  EXPECT_TRUE(log.Reported("native Method is not implemented."));
}

TEST_F(CustomResourceTest, RankingWithBrowserUrlStaysWithoutObjectAndOutOfInitialization) {
  AddClass("classes.customres", "Ranking", "extends classes.customres.CustomResource;\n");
  // The answer of onInit travels through this global. With no object there is nothing to ask, and
  // a 1 read from here would show up as one pending resource in the sum below.
  ASSERT_EQ(Run("$_tmp_val2 = 1;"), 0) << "a stale answer must not be counted";
  auto* old = AddResource<TCustomResource>("proj", "<Ranking name=\"r\" browserURL=\"http://example.com/\"/>");
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(messages.messages,
            std::vector<std::string>{"This page are created by older version of Mevok: Ranking on the Net disabled."});
  EXPECT_EQ(old->CustomObject(), nullptr);
  TInitContext context;
  old->InitStep(context);
  EXPECT_EQ(context.pending + context.done + context.failed, 0);
  EXPECT_EQ(Written(old), "<0 entries>");
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();

  auto* current = AddResource<TCustomResource>("proj", "<Ranking name=\"r2\"/>");
  ASSERT_NE(current, nullptr);
  EXPECT_NE(current->CustomObject(), nullptr);
  // Without a browserURL the same class makes its object as usual, and the message count stays at
  // the one from the first tag.
  EXPECT_EQ(messages.messages.size(), 1u);
}

TEST_F(CustomResourceTest, ForgottenObjectIsNotMistakenForTheCustomObject) {
  auto* note = AddResource<TCustomResource>("proj", "<note name=\"n\" src=\"n.txt\"/>");
  ASSERT_NE(note, nullptr);
  note->ClearValues();
  // The resource now stands for itself through a BuiltInResource wrapper.
  ASSERT_EQ(GetScriptObject(note)->tag, vtObject);
  EXPECT_EQ(note->scriptObj.obj()->Class(), ClassAt("classes.lang.BuiltInResource"));
  // scriptObj is filled again, but by the wrapper made just above. CustomObject has to tell the
  // two apart, or InitStep would count this resource and WriteTo would write it.
  EXPECT_EQ(note->CustomObject(), nullptr);
  TInitContext context;
  note->InitStep(context);
  EXPECT_EQ(context.pending + context.done + context.failed, 0);
  EXPECT_EQ(Written(note), "<0 entries>");
}

TEST_F(CustomResourceTest, DestroyingTheResourceRunsOnDestroyOfItsObject) {
  ASSERT_EQ(Run("$_destroyed = 0;"), 0);
  AddResource("proj", "<note name=\"n\"/>");
  // Only the parent folder is removed, so the note must be destroyed along with it, and its
  // onDestroy must run exactly once.
  gRuntime.tree.root->Remove(gRuntime.tree.root->Resolve("proj"));
  EXPECT_EQ(IntOf("$_destroyed"), 1);
}

TEST_F(CustomResourceTest, TagsWithoutAUsableClass) {
  // No class of that name: the dispatch reports the tag.
  EXPECT_EQ(ParseResourceText("<nosuchtag name=\"x\"/>", "/proj"), nullptr);
  EXPECT_EQ(messages.messages, std::vector<std::string>{"nosuchtag: Invalid Tag Name"});

  // A class that is not compiled cannot make the object: the read stops with the error.
  gRuntime.tree.root->Resolve("classes.customres")->Add(new TClassRecord("raw", ""));
  // A try block is used because the message is checked too: it has to name the class, which a test
  // for the exception type alone would not show.
  try {
    ParseResourceText("<raw name=\"x\"/>", "/proj");
    ADD_FAILURE() << "no error";
  } catch (const ERuntimeError& e) {
    EXPECT_NE(std::string(e.what()).find("raw"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace mevok::test
