// Generators and page reconstruction, run against the kernel's own classes:
// a copy of the kernel scripts in a scratch program folder (so the class files
// and reconstruction files in its Temp do not meet other tests'), booted as the
// player boots it, with a small page whose classes record what happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "compiler/compile_class.h"
#include "compiler/snippet.h"
#include "kernel_fixture.h"
#include "markup_test_util.h"
#include "resources/builtin_resource.h"
#include "resources/generator.h"
#include "resources/markup/markup_file.h"
#include "resources/page_hash.h"
#include "resources/page_reconstruction.h"
#include "resources/resource_kinds.h"
#include "resources/resource_natives.h"
#include "runtime/collector.h"
#include "runtime/convert.h"
#include "runtime/errors.h"
#include "runtime/interpreter.h"
#include "runtime/names.h"
#include "runtime/natives.h"
#include "runtime/process.h"
#include "runtime/report.h"
#include "runtime/resource.h"
#include "runtime/class_record.h"
#include "runtime/string_body.h"

namespace mevok::test {
namespace {

namespace fs = std::filesystem;

// The kernel classes the generators and the reconstruction script use.
constexpr const char* kKernelFile = R"(<resourcelist name="kernel">
 <resourcelist name="classes">
  <resourcelist name="lang">
   <class name="Object" src="classes\lang\Object.mevok"/>
   <class name="String" src="classes\lang\String.mevok"/>
   <class name="Array" src="classes\lang\Array.mevok"/>
   <class name="Process" src="classes\lang\Process.mevok"/>
   <class name="BuiltInResource" src="classes\lang\BuiltInResource.mevok"/>
   <class name="Boot" src="classes\lang\Boot.mevok"/>
   <class name="FrameManager" src="classes\lang\FrameManager.mevok"/>
  </resourcelist>
  <resourcelist name="scr">
   <class name="Sprite" src="classes\scr\Sprite.mevok"/>
  </resourcelist>
  <resourcelist name="game">
   <class name="Char" src="classes\game\Char.mevok"/>
  </resourcelist>
 </resourcelist>
 <resourcelist name="usrglobal">
 </resourcelist>
</resourcelist>
)";

// A placed object that records its constructor arguments and what it had
// when onGenerate ran; onSaveToGen stores its current x into its generator.
constexpr const char* kShip = R"(extends Object;
constructor make(px, speed) {
  $ctorX = px;
  $ctorSpeed = speed;
  x = 0;
  msg = "";
}
function onGenerate() {
  $seenX = x;
  $seenGen = _generator;
}
function onSaveToGen() {
  _n_setGenAttr(_generator, "x", x);
}
)";

// The page most tests start from. $ship lies directly in usr.gen and $hidden one folder deeper,
// which decides whether reconstruction shows them. In $ship, inst_nofield names a field that Ship
// lacks, and const_SPEED differs in case from the constructor parameter speed.
constexpr const char* kPage = R"(<resourcelist name="usr">
 <resourcelist name="classes">
  <class name="Ship" src="Ship.mevok"/>
 </resourcelist>
 <resourcelist name="gen">
  <generator className="Ship" name="$ship" inst_x="100" inst_msg="%22Hi%22" inst_nofield="5" const_SPEED="3"/>
  <resourcelist name="sub">
   <generator className="Ship" name="$hidden" inst_x="7"/>
  </resourcelist>
 </resourcelist>
 <resourcelist name="global">
  <globalvalue name="$score" value="100"/>
 </resourcelist>
</resourcelist>
)";

class GeneratorTest : public KernelTest {
 protected:
  std::string KernelFile() const override { return kKernelFile; }
  void RegisterKinds() override {
    RegisterResourceKinds();
    RegisterGeneratorKind();
  }
  void BindMoreNatives() override {
    BindNativeTable(kGeneratorObjectNatives, gRuntime.core.object);
    BindNativeTable(kCharNatives, ClassAt("classes.game.Char"));
    BindNativeTable(kBootNatives, ClassAt("classes.lang.Boot"));
    BindNativeTable(kPageHashObjectNatives, gRuntime.core.object);
  }

  // A fatal assertion in KernelTest::SetUp returns from that function only, so the check is needed
  // to keep LoadPage from using a kernel that did not boot.
  void SetUp() override {
    home.Write("Usr/Ship.mevok", kShip);
    home.Write("Usr/title.cmml", kPage);
    KernelTest::SetUp();
    if (HasFatalFailure()) return;
    LoadPage();
  }

  // The page as the player holds it: the folder usr with its classes compiled.
  void LoadPage() {
    gRuntime.tree.currentPagePath = home.File("Usr/title.cmml");
    gRuntime.tree.baseDir = home.File("Usr");
    std::unique_ptr<TResource> usr = LoadResourceFile(gRuntime.tree.currentPagePath, gRuntime.tree.baseDir);
    ASSERT_TRUE(usr && usr->AsList());
    usr->name = "usr";
    usr->src = gRuntime.tree.currentPagePath;
    gRuntime.tree.root->Add(usr.release());
    try {
      gRuntime.tree.root->Resolve("usr.classes")->Initialize();
    } catch (const ERuntimeError& e) {
      FAIL() << e.what() << ": " << (log.errors.empty() ? "" : log.errors.front());
    }
    ASSERT_TRUE(log.errors.empty()) << log.errors.front();
  }

  TGenerator* Gen(const char* dotted) { return dynamic_cast<TGenerator*>(gRuntime.tree.root->Resolve(dotted)); }
  TValue Global(const char* name) { return *GlobalCell(name); }
  std::string Line(TGenerator* g) {
    std::vector<std::string> lines;
    g->WriteTo(lines, "  ", 0);
    return lines.size() == 1 ? lines[0] : "<" + std::to_string(lines.size()) + " lines>";
  }
  // A generator made from one element and added to usr.gen.
  TGenerator* AddGen(const std::string& element) {
    std::unique_ptr<TResource> r = ParseResourceText(element, gRuntime.tree.baseDir);
    auto* g = dynamic_cast<TGenerator*>(r.get());
    if (g) gRuntime.tree.root->Resolve("usr.gen")->Add(r.release());
    return g;
  }
  // A start-up script text given its end mark, and one with it taken off.
  static std::string WithEndMark(const std::string& body) {
    return body + "// end of " + std::to_string(body.size()) + " bytes\r\n";
  }
  static std::string WithoutEndMark(const std::string& text) { return text.substr(0, text.rfind("// end of ")); }
  std::string ReconstructionFile() const { return ReconstructionFileName(home.File("Usr/title.cmml")); }
  // The same, relative to the program folder.
  std::string ReconstructionRel() const { return ReconstructionFile().substr(home.path.size() + 1); }
  // generate() runs in a Boot of its own, as the page's boot object would.
  void Generate(int designMode = 0) {
    EvalReport("extends classes.lang.Boot; $_design_mode=" + std::to_string(designMode) +
               "; $chars=new Array(); $procs=new Array(); generate();");
  }
};

TEST_F(GeneratorTest, ReadsClassConstsAndInstsFromItsElement) {
  TGenerator* g = Gen("usr.gen.$ship");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->className, "Ship");
  EXPECT_EQ(g->state, TGenerator::kIdle);
  // The prefix inst_ is stripped and the value decoded: inst_msg="%22Hi%22" becomes msg="Hi" with
  // the quotes kept, since the value is script source. Writing encodes them again.
  EXPECT_EQ(g->insts, (std::vector<std::string>{"x=100", "msg=\"Hi\"", "nofield=5"}));
  EXPECT_EQ(g->consts, (std::vector<std::string>{"SPEED=3"}));
  // Written back on one line without indent; src only when the generator has one.
  EXPECT_EQ(Line(g), R"(<generator className="Ship" name="$ship" inst_x="100" inst_msg="%22Hi%22" inst_nofield="5" const_SPEED="3"/>)");
  TGenerator* withSrc = AddGen(R"(<generator className="Ship" name="$s" src="art/s.bmp" inst_y=""/>)");
  ASSERT_NE(withSrc, nullptr);
  EXPECT_TRUE(withSrc->insts.empty());  // an empty value is no value
  EXPECT_EQ(Line(withSrc), R"(<generator className="Ship" name="$s" src="art\s.bmp"/>)");
}

// Parameters are matched without regard to case and a missing one becomes null. For make(px,
// speed), const_SPEED="3" gives "null,3". In the third generator const_px supplies the source text
// "1+1", while const_other matches no parameter and is dropped.
TEST_F(GeneratorTest, ConstructorArgumentsFollowTheParametersByName) {
  TClassRecord* ship = ClassAt("Ship");
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(Gen("usr.gen.$ship")->ConstructorArguments(ship), "null,3");
  EXPECT_EQ(Gen("usr.gen.sub.$hidden")->ConstructorArguments(ship), "null,null");
  TGenerator* g = AddGen(R"(<generator className="Ship" name="$t" const_px="1+1" const_other="9"/>)");
  EXPECT_EQ(g->ConstructorArguments(ship), "1+1,null");
  // A class without a constructor of its own takes none.
  EXPECT_EQ(g->ConstructorArguments(ClassAt("classes.lang.FrameManager")), "");
}

// Initialization takes two passes for each object: the first creates it and counts it as pending,
// the second assigns the fields, calls onGenerate and counts it as done. A fresh TInitContext for
// each pass keeps the counts separate.
TEST_F(GeneratorTest, InitStepCreatesThenSetsUpAndCountsEachState) {
  TGenerator* g = Gen("usr.gen.$ship");
  TInitContext first;
  g->InitStep(first);
  EXPECT_EQ(g->state, TGenerator::kCreated);
  EXPECT_EQ(first.pending, 1);
  EXPECT_EQ(first.done + first.failed, 0);
  EXPECT_EQ(TextOfExpr("$ship.className()"), "Ship");
  EXPECT_EQ(Global("$ctorX").tag, vtNull);  // new Ship(null,3)
  EXPECT_EQ(ToInt(Global("$ctorSpeed")), 3);
  // Still the value the constructor set; inst_x="100" has to wait for the second pass.
  EXPECT_EQ(IntOf("$ship.x"), 0);

  TInitContext second;
  g->InitStep(second);
  EXPECT_EQ(g->state, TGenerator::kIdle);
  EXPECT_EQ(second.done, 1);
  EXPECT_EQ(second.pending + second.failed, 0);
  EXPECT_EQ(IntOf("$ship.x"), 100);
  EXPECT_EQ(TextOfExpr("$ship.msg"), "Hi");
  EXPECT_EQ(IntOf("$seenX"), 100);  // fields are set before onGenerate
  EXPECT_EQ(HostAs<TResource>(Global("$seenGen")), g);
  EXPECT_EQ(HostAs<TResource>(Global("$_tmp_gen")), g);
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();

  // A further pass makes the object again.
  ValueOf("$first=$ship");
  // The second pass left the state at kIdle, so this one starts over with creation instead of
  // setting up the old object. $first keeps that old object for the comparison.
  TInitContext third;
  g->InitStep(third);
  EXPECT_EQ(third.pending, 1);
  EXPECT_EQ(IntOf("$first==$ship"), 0);
}

TEST_F(GeneratorTest, FieldsThatTheClassLacksAreKeptButNeverAssigned) {
  TGenerator* g = Gen("usr.gen.$ship");
  EXPECT_EQ(g->FieldAssignments(ClassAt("Ship")),
            (std::vector<std::string>{"$ship.x=100;", R"($ship.msg="Hi";)"}));
  gRuntime.tree.root->Resolve("usr.gen")->Initialize();
  EXPECT_EQ(g->state, TGenerator::kIdle);
  EXPECT_EQ(ClassAt("Ship")->fieldNames.Find(Intern("nofield")), -1);
  EXPECT_NE(Line(g).find(R"(inst_nofield="5")"), std::string::npos);
}

TEST_F(GeneratorTest, MissingClassFailsForGoodAndStopsTheInitialization) {
  TGenerator* g = AddGen(R"(<generator className="Nope" name="$ghost"/>)");
  for (int pass = 0; pass < 2; ++pass) {
    TInitContext c;
    g->InitStep(c);
    EXPECT_EQ(g->state, TGenerator::kClassMissing);
    EXPECT_EQ(c.failed, 1);
  }
  EXPECT_TRUE(log.Reported("ClassNope does not exist. Cannot create."));
  EXPECT_THROW(gRuntime.tree.root->Resolve("usr.gen")->Initialize(), ERuntimeError);
  EXPECT_TRUE(log.Printed("Initialization Failed"));
  // An empty class name names no class, not the root.
  TGenerator* unnamed = AddGen(R"(<generator name="$blank"/>)");
  TInitContext c;
  unnamed->InitStep(c);
  EXPECT_EQ(unnamed->state, TGenerator::kClassMissing);
}

TEST_F(GeneratorTest, ClassNotCompiledEndsTheInitialization) {
  auto* raw = new TClassRecord("Raw", "");
  gRuntime.tree.root->Resolve("usr.classes")->Add(raw);
  TGenerator* g = AddGen(R"(<generator className="usr.classes.Raw" name="$raw"/>)");
  TInitContext c;
  try {
    g->InitStep(c);
    FAIL() << "no error raised";
  } catch (const ERuntimeError& e) {
    EXPECT_STREQ(e.what(), "Raw has not compiled yet. Cannot create Object.");
  }
  EXPECT_EQ(g->state, TGenerator::kIdle);
}

// The constant goes into the creation statement as source, so the arguments read "null,1+" and the
// statement cannot compile. The error is reported and counted, not thrown.
TEST_F(GeneratorTest, FailingCreationStatementCountsFailed) {
  TGenerator* g = AddGen(R"(<generator className="Ship" name="$bad" const_speed="1+"/>)");
  TInitContext c;
  g->InitStep(c);
  EXPECT_EQ(g->state, TGenerator::kStatementFailed);
  EXPECT_EQ(c.failed, 1);
  EXPECT_TRUE(log.Reported("Syntax Error"));
}

// _n_setGenAttr keeps the value as source text, _changeAttr as plain text.
TEST_F(GeneratorTest, ScriptsChangeTheInitialFieldValues) {
  struct Case {
    const char* call;
    const char* entry;  // the msg entry afterwards, "" for none
  };
  // The second row shows that entries are found without regard to case: MSG replaces msg and
  // brings its own spelling. The next two separate null, which is stored as a value, from a
  // variable that was never set, which removes the entry.
  const Case cases[] = {
      {R"(extends Object; _n_setGenAttr($_tmp_gen, "msg", "Hi");)", R"(msg="Hi")"},
      {R"(extends Object; _n_setGenAttr($_tmp_gen, "MSG", 12);)", "MSG=12"},
      {R"(extends Object; _n_setGenAttr($_tmp_gen, "msg", null);)", "msg=null"},
      {R"(extends Object; _n_setGenAttr($_tmp_gen, "msg", neverSet);)", ""},
      {R"(extends classes.game.Char; _changeAttr($_tmp_gen, "msg", "Hi");)", "msg=Hi"},
      {R"(extends classes.game.Char; _changeAttr($_tmp_gen, "msg", "");)", ""},
  };
  for (const Case& c : cases) {
    TGenerator* g = Gen("usr.gen.$ship");
    // Every row starts from the same three entries, since the row before it changed them on this
    // same generator.
    g->insts = {"x=100", "msg=\"old\"", "nofield=5"};
    SetGlobal("$_tmp_gen", TValue::Native(g));
    EXPECT_EQ(EvalReport(c.call), 0) << c.call;
    std::vector<std::string> expected = {"x=100", "nofield=5"};
    if (*c.entry) expected.push_back(c.entry);  // a changed entry moves to the end
    EXPECT_EQ(g->insts, expected) << c.call;
  }
  // The last row removed msg, so x and nofield now stand next to each other in the written line.
  EXPECT_NE(Line(Gen("usr.gen.$ship")).find(R"(inst_x="100" inst_nofield="5" const_SPEED="3"/>)"), std::string::npos);

  TGenerator* g = Gen("usr.gen.$ship");
  g->insts = {};
  SetGlobal("$_tmp_gen", TValue::Native(g));
  EvalReport(R"(extends Object; _n_setGenAttr($_tmp_gen, "msg", "Hi");)");
  EXPECT_NE(Line(g).find(R"(inst_msg="%22Hi%22")"), std::string::npos);
  // An array has no source text of its own, so the entry refers to the live object by its handle.
  // The global $_tmp_v keeps the array alive and lets the test read that handle.
  EvalReport(R"(extends Object; $_tmp_v = new Array(); _n_setGenAttr($_tmp_gen, "list", $_tmp_v);)");
  EXPECT_EQ(g->insts.back(), "list=objectFromID(" + std::to_string(Global("$_tmp_v").obj()->Handle()) + ")");
}

TEST_F(GeneratorTest, AttributeNativesCheckTheirArguments) {
  TGenerator* g = Gen("usr.gen.$ship");
  auto before = g->insts;
  SetGlobal("$_tmp_gen", TValue::Native(g));
  EXPECT_EQ(EvalReport(R"(extends Object; _n_setGenAttr($_tmp_gen, "msg");)"), 0);
  EXPECT_EQ(EvalReport(R"(extends Object; _n_setGenAttr(0, "msg", 1);)"), 0);
  EXPECT_EQ(EvalReport(R"(extends classes.game.Char; _changeAttr($_tmp_gen, "msg");)"), 0);
  EXPECT_EQ(g->insts, before);
  EXPECT_TRUE(log.errors.empty());
  // Something that is not a generator, including other resources.
  SetGlobal("$_tmp_res", TValue::Native(gRuntime.tree.root->Resolve("usr.gen")));
  EXPECT_EQ(EvalReport(R"(extends classes.game.Char; _changeAttr($_tmp_res, "msg", 1);)"), 2);
  EXPECT_EQ(EvalReport(R"(extends classes.game.Char; _changeAttr(7, "msg", 1);)"), 2);
  EXPECT_EQ(std::count(log.errors.begin(), log.errors.end(), "invalid generator at chattr"), 2);
}

TEST_F(GeneratorTest, SavingLetsTheObjectStoreItsStateFirst) {
  TGenerator* g = Gen("usr.gen.$ship");
  gRuntime.tree.root->Resolve("usr.gen")->Initialize();
  EvalReport("$ship.x = 250;");
  EXPECT_EQ(Line(g), R"(<generator className="Ship" name="$ship" inst_msg="%22Hi%22" inst_nofield="5" inst_x="250" const_SPEED="3"/>)");
}

TEST_F(GeneratorTest, DestructionCutsTheObjectsLinkBack) {
  gRuntime.tree.root->Resolve("usr.gen")->Initialize();
  TGenerator* g = Gen("usr.gen.$ship");
  gRuntime.tree.root->Resolve("usr.gen")->Remove(g);
  EXPECT_TRUE(log.Printed("TGenerator.Destroy :$ship matched."));
  EXPECT_EQ(IntOf("$ship._generator==null"), 1);

  // Another object in the global: the link is not this generator's.
  TGenerator* hidden = Gen("usr.gen.sub.$hidden");
  EXPECT_EQ(HostAs<TResource>(Global("$_tmp_gen")), hidden);  // the last one set up
  EvalReport("$hidden._generator = 0;");
  hidden->parent->Remove(hidden);
  EXPECT_TRUE(log.Printed("TGenerator.Destroy : $hidden UNmatched."));
  EXPECT_EQ(Global("$_tmp_gen").tag, vtNull);  // no handle to a generator that is gone

  // A global that holds no object says nothing, and none is created.
  TGenerator* lone = AddGen(R"(<generator className="Ship" name="$neverMade"/>)");
  std::size_t printed = log.console.size();
  lone->parent->Remove(lone);
  EXPECT_EQ(log.console.size(), printed);
  EXPECT_EQ(gRuntime.tree.userGlobals->FindChild("$neverMade"), nullptr);
}

TEST_F(GeneratorTest, ReconstructionFileIsNamedAfterThePageInTemp) {
  // The documented name, then a hash of the whole path, in Temp.
  const struct {
    std::string page, documented;
  } rows[] = {
      {home.File("Usr/title.cmml"), "Temp/i127_Usrtitlecmml_"},
      {home.File("Usr/my page-2.cmml"), "Temp/i127_Usrmypage2cmml_"},
      {home.path + "/../other/a.cmml", "Temp/i127_@otheracmml_"},
  };
  for (const auto& row : rows) {
    std::string name = ReconstructionFileName(row.page);
    EXPECT_EQ(name.rfind(home.File(row.documented), 0), 0u) << name;
    // The 8 is the length of the hash between the documented part and the extension.
    EXPECT_EQ(name.size(), home.File(row.documented).size() + 8 + std::string(".mevok").size()) << name;
    EXPECT_EQ(name.substr(name.size() - 6), ".mevok");
  }
  // Pages whose documented names are equal keep files of their own.
  EXPECT_NE(ReconstructionFileName(home.File("Usr/Dup.cmml")), ReconstructionFileName(home.File("Usr/dup.cmml")));
  // The documented part drops the separators, so both paths shorten to Usrabccmml and only the
  // hash of the full path tells them apart.
  EXPECT_NE(ReconstructionFileName(home.File("Usr/a/bc.cmml")), ReconstructionFileName(home.File("Usr/ab/c.cmml")));
  // The two kinds of slash count as the same path, so one page does not end up with two files.
  EXPECT_EQ(ReconstructionFileName(home.File("Usr/title.cmml")), ReconstructionFileName(home.path + "\\Usr\\title.cmml"));
}

TEST_F(GeneratorTest, ReconstructionWritesEveryCreationStatementOfThePage) {
  Generate();
  ASSERT_TRUE(log.errors.empty()) << log.errors.front();
  EXPECT_TRUE(log.Printed("Page Reconstruction"));
  const std::string hash = std::to_string(static_cast<int32_t>(PageHash(gRuntime.tree.currentPagePath)));
  const std::string expected =
      "extends Object; $_exec_checkPoint=-1;\r\n"
      "$_hashCode=getPageHashCode()-(" + hash + ");\r\n$_exec_checkPoint=1;\r\n"
      "if (!$_design_mode) { for (p in $procs) p.kill();} $chars.clear();\r\n$_exec_checkPoint=2;\r\n"
      "$ship=new Ship();\r\n$_exec_checkPoint=3;\r\n"
      "$hidden=new Ship();\r\n$_exec_checkPoint=4;\r\n"
      "$score=100;\r\n$_exec_checkPoint=5;\r\n"
      "$ship.x=100;\r\n$_exec_checkPoint=6;\r\n"
      "$ship.msg=\"Hi\";\r\n$_exec_checkPoint=7;\r\n"
      "$ship.setGenerator( getResource(\"usr.gen.$ship\").getTObject() );\r\n$_exec_checkPoint=8;\r\n"
      "$ship.onGenerate();\r\n$_exec_checkPoint=9;\r\n"
      "if ($_design_mode==0) { appear($ship); }else $chars.add($ship);\r\n$_exec_checkPoint=10;\r\n"
      "_n_refresh();\r\n$_exec_checkPoint=11;\r\n"
      "$hidden.x=7;\r\n$_exec_checkPoint=12;\r\n"
      "$hidden.setGenerator( getResource(\"usr.gen.sub.$hidden\").getTObject() );\r\n$_exec_checkPoint=13;\r\n"
      "$hidden.onGenerate();\r\n$_exec_checkPoint=14;\r\n";
  EXPECT_EQ(home.Read(ReconstructionRel()), WithEndMark(expected));

  EXPECT_EQ(IntOf("$_exec_checkPoint"), 14);
  EXPECT_EQ(IntOf("$_hashCode"), 0);
  EXPECT_EQ(IntOf("$score"), 100);
  EXPECT_EQ(Global("$ctorSpeed").tag, vtNull);  // no constructor arguments here
  EXPECT_EQ(IntOf("$ship.x"), 100);
  EXPECT_EQ(IntOf("$hidden.x"), 7);
  EXPECT_EQ(HostAs<TResource>(*ValueOf("$ship._generator")), Gen("usr.gen.$ship"));
  EXPECT_EQ(HostAs<TResource>(*ValueOf("$hidden._generator")), Gen("usr.gen.sub.$hidden"));
  // Only the object directly in usr.gen is shown.
  EXPECT_EQ(IntOf("$chars.size()"), 1);
  EXPECT_EQ(IntOf("$chars.indexOf($ship)"), 0);
  EXPECT_EQ(IntOf("$procs.size()"), 1);
}

// The lowest 32-bit value has no literal of its own; the statement must still compile.
TEST_F(GeneratorTest, PageHashOfTheLowestIntegerStillCompiles) {
  // Four bytes after the page's element (which readers ignore) chosen so that
  // the file's CRC-32 is 0x80000000; they must change whenever kPage does.
  home.Write("Usr/title.cmml", std::string(kPage) + "\xe3\xeb\x90\x7e");
  ASSERT_EQ(PageHash(gRuntime.tree.currentPagePath), 0x80000000u) << "recompute the four bytes for the changed kPage";
  Generate();
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
  EXPECT_EQ(IntOf("$_hashCode"), 0);
  EXPECT_EQ(IntOf("$chars.size()"), 1);
}

// With $_design_mode at 1 the generated script takes its else branch: $ship is added to $chars
// directly and appear, which accounts for the one process of a normal run, is not called.
TEST_F(GeneratorTest, InDesignModeObjectsJoinCharsWithoutProcesses) {
  Generate(1);
  EXPECT_EQ(IntOf("$chars.size()"), 1);
  EXPECT_EQ(IntOf("$procs.size()"), 0);
}

TEST_F(GeneratorTest, ReconstructionFileIsReusedWhileThePageIsUnchanged) {
  Generate();
  const std::string written = home.Read(ReconstructionRel());
  // Proof that the stored file is what runs: a statement added by hand.
  home.Write(ReconstructionRel(), WithEndMark(WithoutEndMark(written) + "$_tmp_marker=42;\r\n"));
  log.console.clear();
  Generate();
  EXPECT_FALSE(log.Printed("Page Reconstruction"));
  EXPECT_EQ(IntOf("$_tmp_marker"), 42);
  EXPECT_EQ(IntOf("$_hashCode"), 0);

  // An edited page is rebuilt: the file holds what the page says now.
  std::ofstream(gRuntime.tree.currentPagePath, std::ios::app | std::ios::binary) << " ";
  log.console.clear();
  SetGlobal("$_tmp_marker", TValue::Int(0));
  Generate();
  EXPECT_TRUE(log.Printed("Page Reconstruction"));
  EXPECT_EQ(IntOf("$_tmp_marker"), 0);
  EXPECT_EQ(home.Read(ReconstructionRel()).find("$_tmp_marker"), std::string::npos);
  EXPECT_EQ(IntOf("$_hashCode"), 0);
}

TEST_F(GeneratorTest, ReconstructionSkipsObjectsItCannotCreate) {
  AddGen(R"(<generator className="Nope" name="$ghost"/>)");
  gRuntime.tree.root->Resolve("usr.classes")->Add(new TClassRecord("Raw", ""));
  AddGen(R"(<generator className="usr.classes.Raw" name="$raw"/>)");
  Generate();
  EXPECT_TRUE(log.Reported("$ghost: ClassNope does not exist. Cannot create."));
  EXPECT_TRUE(log.Printed("Raw has not compiled yet. Cannot create Object."));
  const std::string file = home.Read(ReconstructionRel());
  EXPECT_EQ(file.find("$ghost"), std::string::npos);
  EXPECT_EQ(file.find("$raw"), std::string::npos);
  EXPECT_EQ(IntOf("$chars.size()"), 1);
}

// A start-up script cut short (a player killed while writing it, a full disk)
// is never taken for whole: cut at any statement's end, it is rebuilt and the
// page starts with all its objects.
TEST_F(GeneratorTest, ReconstructionFileCutAnywhereIsRebuilt) {
  Generate();
  const std::string whole = home.Read(ReconstructionRel());
  std::vector<size_t> cuts = {0, whole.size() - 1, whole.size() - 3};
  for (size_t at = whole.find("\r\n"); at != std::string::npos; at = whole.find("\r\n", at + 2)) {
    cuts.push_back(at);
    cuts.push_back(at + 2);
  }
  for (size_t cut : cuts) {
    SCOPED_TRACE(cut);
    if (cut >= whole.size()) continue;
    home.Write(ReconstructionRel(), whole.substr(0, cut));
    Generate();  // the earlier run's objects are killed by the script itself
    log.console.clear();
    Generate();
    EXPECT_FALSE(log.Printed("Page Reconstruction")) << "the rebuilt file is reused";
    EXPECT_EQ(home.Read(ReconstructionRel()), whole);
    EXPECT_EQ(IntOf("$_exec_checkPoint"), 14);
    EXPECT_EQ(IntOf("$chars.size()"), 1);
  }
}

TEST_F(GeneratorTest, ReconstructionFileThatDoesNotCompileIsWrittenAnew) {
  Generate();
  home.Write(ReconstructionRel(), WithEndMark(WithoutEndMark(home.Read(ReconstructionRel())) + "$x = ;\r\n"));
  Generate();
  EXPECT_TRUE(log.Reported("Page Reconstruction failed to compile"));
  EXPECT_FALSE(fs::exists(ReconstructionFile()));
  log.console.clear();
  Generate();
  EXPECT_TRUE(log.Printed("Page Reconstruction"));
  EXPECT_EQ(IntOf("$chars.size()"), 1);
}

TEST_F(GeneratorTest, RuntimeErrorLeavesTheCheckPointOfTheLastStatementDone) {
  TGenerator* g = Gen("usr.gen.sub.$hidden");
  // $score is set to 100 at check point 5, long before this field is assigned, so the divisor is 0
  // when the statement runs.
  g->insts = {"x=1/($score-100)"};
  Generate();
  EXPECT_FALSE(log.errors.empty());
  // The value stored after _n_refresh(), the last statement that finished. The failing assignment
  // to $hidden.x would have been followed by 12.
  EXPECT_EQ(IntOf("$_exec_checkPoint"), 11);
}

}  // namespace
}  // namespace mevok::test
