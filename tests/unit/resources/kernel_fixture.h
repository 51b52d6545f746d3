// A booted kernel for the tests of the resource objects and modules: a copy of
// the kernel scripts in a scratch program folder (so class files in its Temp
// and its kernel/modules meet no other test's), read from a kernel file with
// the classes these tests use, initialized and bound as the player does.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "compiler/compile_class.h"
#include "compiler/snippet.h"
#include "markup_test_util.h"
#include "resources/builtin_resource.h"
#include "resources/custom_resource.h"
#include "resources/markup/markup_file.h"
#include "resources/modules.h"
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

namespace mevok::test {

class TLog : public TReporter {
 public:
  std::vector<std::string> console, errors;
  void ConsolePrint(std::string_view text, const TTrace&) override { console.emplace_back(text); }
  void ErrorReport(std::string_view text, const TTrace&, bool) override { errors.emplace_back(text); }
  bool Printed(const std::string& text) const { return std::count(console.begin(), console.end(), text) > 0; }
  bool Reported(std::string_view text) const {
    return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(text) != e.npos; });
  }
};

constexpr const char* kTestKernelFile = R"(<resourcelist name="kernel">
 <resourcelist name="classes">
  <resourcelist name="lang">
   <class name="Object" src="classes\lang\Object.mevok"/>
   <class name="String" src="classes\lang\String.mevok"/>
   <class name="Array" src="classes\lang\Array.mevok"/>
   <class name="Process" src="classes\lang\Process.mevok"/>
   <class name="BuiltInResource" src="classes\lang\BuiltInResource.mevok"/>
   <class name="CMML" src="classes\lang\CMML.mevok"/>
  </resourcelist>
  <resourcelist name="scr">
   <class name="Sprite" src="classes\scr\Sprite.mevok"/>
  </resourcelist>
  <resourcelist name="game">
   <class name="Char" src="classes\game\Char.mevok"/>
  </resourcelist>
  <link src="classes\customres\customres.mevokres"/>
 </resourcelist>
 <resourcelist name="usrglobal">
 </resourcelist>
 <resourcelist name="modules">
 </resourcelist>
</resourcelist>
)";

inline TClassRecord* ClassAt(const std::string& dotted) { return dynamic_cast<TClassRecord*>(gRuntime.tree.root->Resolve(dotted)); }

class KernelTest : public ::testing::Test {
 protected:
  // What a fixture can change about the boot: the kernel file's text, the
  // resource kinds registered before it is read, and the natives bound after
  // the core ones.
  virtual std::string KernelFile() const { return kTestKernelFile; }
  virtual void RegisterKinds() {
    RegisterResourceKinds();
    RegisterCustomResourceKinds();
    RegisterModuleKind();
  }
  virtual void BindMoreNatives() {
    for (const TNativeTable* t : {&kCustomResourceNatives, &kBuiltInResourceNatives, &kCMMLNatives}) BindNativeTable(*t);
  }

  void SetUp() override {
    namespace fs = std::filesystem;
    SetReporter(&log);
    gRuntime.interpreter.stepAllowance = kStepBudget;
    const fs::path source = fs::path(MEVOK_TEST_DATA).parent_path().parent_path() / "home" / "kernel" / "classes";
    fs::create_directories(home.File("kernel/classes"));
    fs::copy(source, home.File("kernel/classes"), fs::copy_options::recursive);
    home.Write("kernel/resource.mevokres", KernelFile());

    gRuntime.tree.homeDir = home.path;
    gRuntime.tree.baseDir = home.path;
    RegisterKinds();
    gRuntime.host.runSnippet = RunSnippet;
    gRuntime.host.runOnDestroy = RunOnDestroy;
    gRuntime.host.scriptObject = GetScriptObject;
    gRuntime.host.compileFromSource = [](TClassRecord* cls) { CompileClassText(cls, ReadTextFile(cls->src), true); };

    gRuntime.tree.root = LoadResourceFile(home.File("kernel/resource.mevokres"), home.path).release();
    ASSERT_NE(gRuntime.tree.root, nullptr);
    gRuntime.tree.userGlobals = gRuntime.tree.root->Resolve("usrglobal")->AsList();
    gRuntime.core.object = ClassAt("classes.lang.Object");
    gRuntime.core.string = ClassAt("classes.lang.String");
    gRuntime.core.array = ClassAt("classes.lang.Array");
    try {
      gRuntime.tree.root->Initialize();
    } catch (const ERuntimeError& e) {
      FAIL() << e.what() << ": " << (log.errors.empty() ? "" : log.errors.front());
    }
    BindNativeTable(kArrayNatives, gRuntime.core.array);
    gRuntime.core.arrayListField = gRuntime.core.array->fieldNames.Find(Intern("_x"));
    BindNativeTable(kObjectNatives, gRuntime.core.object);
    BindNativeTable(kObjectMathNatives, gRuntime.core.object);
    BindNativeTable(kStringNatives, gRuntime.core.string);
    BindNativeTable(kProcessNatives, ClassAt("classes.lang.Process"));
    BindMoreNatives();
    ASSERT_TRUE(log.errors.empty()) << log.errors.front();
  }

  void TearDown() override {
    // Also after a SetUp that stopped early.
    ClearValuesAndObjects(gRuntime.tree.root);
    delete gRuntime.tree.root;
    gRuntime.tree.root = nullptr;
    gRuntime.tree.userGlobals = nullptr;
    gRuntime.core = {};
    gRuntime.host.scriptObject = nullptr;
    Tags().SetFallback(nullptr);
    Tags().Unregister("module");
    SetReporter(nullptr);
  }

  // A class compiled from text into the folder (Src empty: no class file).
  TClassRecord* AddClass(const std::string& folder, const std::string& name, const std::string& text) {
    auto* cls = new TClassRecord(name, "");
    gRuntime.tree.root->Resolve(folder)->Add(cls);
    CompileClassText(cls, text, true);
    EXPECT_TRUE(cls->compiled) << name << ": " << (log.errors.empty() ? "" : log.errors.back());
    return cls;
  }

  // A resource from one element, added to the folder (created at the root when missing).
  template <class T = TResource>
  T* AddResource(const std::string& folder, const std::string& element, const std::string& baseDir = "/proj") {
    TResource* f = gRuntime.tree.root->Resolve(folder);
    if (!f) {
      f = new TResourceList(folder, "");
      gRuntime.tree.root->Add(f);
    }
    std::unique_ptr<TResource> r = ParseResourceText(element, baseDir);
    T* typed = dynamic_cast<T*>(r.get());
    if (typed) f->Add(r.release());
    return typed;
  }

  // Runs statements in a snippet class that extends Object; 0 when it ended normally.
  int Run(const std::string& statements) { return EvalReport("extends Object; " + statements); }
  std::string TextOfExpr(const std::string& expression) { return TextOf(*ValueOf(expression)); }
  int32_t IntOf(const std::string& expression) { return ToInt(*ValueOf(expression)); }

  TLog log;
  MessageLog messages;
  ScratchDir home;
};

}  // namespace mevok::test
