// Modules: folders under kernel/modules of a scratch program folder, read
// into modules.X, compiled and started; the native library built beside these
// tests (module/testmod.c) binds natives that scripts then call.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "kernel_fixture.h"
#include "resources/modules.h"

namespace mevok::test {
namespace {

namespace fs = std::filesystem;

// The natives have no body here; initModule in testmod.c binds them when the library starts.
// typeOf is registered there under the short class name TestMod and the other three under
// modules.testmod.TestMod, so both spellings must find this class. The call wrappers let a snippet
// reach the natives through an object.
constexpr const char* kTestModClass = R"(extends classes.lang.Object;
native twice;
native echo;
native typeOf;
native textLength;
function callTwice(n) { return twice(n); }
function callEcho(v) { return echo(v); }
function callType(v) { return typeOf(v); }
function callLength(v) { return textLength(v); }
)";

// The module's top-level element is named bar: the folder's name counts.
constexpr const char* kTestModFile = R"(<resourcelist name="bar">
 <class name="TestMod" src="TestMod.mevok"/>
 <module name="lib" src="lib\testmod.so"/>
</resourcelist>
)";

// Modules are laid out under home, the scratch program folder, and take effect when LoadModules()
// reads that folder, so a test writes its files first and loads afterwards.
class ModulesTest : public KernelTest {
 protected:
  std::string ModuleFile(const std::string& relative) { return home.File("kernel/modules/" + relative); }
  // Puts the built library under a path of its own. A copy is a different file to the dynamic
  // loader, so it gets its own handle and its own testmodStarts counter.
  void CopyLibrary(const char* built, const std::string& relative) {
    fs::create_directories(fs::path(ModuleFile(relative)).parent_path());
    fs::copy_file(built, ModuleFile(relative), fs::copy_options::overwrite_existing);
  }
  void AddTestMod() {
    home.Write("kernel/modules/testmod/testmod.mevokres", kTestModFile);
    home.Write("kernel/modules/testmod/TestMod.mevok", kTestModClass);
    CopyLibrary(MEVOK_TEST_MODULE, "testmod/lib/testmod.so");
  }
  // A module holding only a library element with this src.
  void AddLibraryModule(const std::string& name, const std::string& src) {
    // Folder, resource file and top element share one name, so the library can be looked up as
    // modules.<name>.lib. The src is pasted in as it stands, backslashes included.
    home.Write("kernel/modules/" + name + "/" + name + ".mevokres",
               "<resourcelist name=\"" + name + "\">\r\n <module name=\"lib\" src=\"" + src +
                   "\"/>\r\n</resourcelist>\r\n");
  }
  // Gives null both when the path resolves to nothing and when it names a resource of another
  // type.
  TModuleResource* Module(const std::string& dotted) { return dynamic_cast<TModuleResource*>(gRuntime.tree.root->Resolve(dotted)); }
  // Reads the counter inside the loaded library. The result separates three states: -1 when there
  // is no resource, library or symbol, 0 when the library is open but initModule has not run, and
  // otherwise the number of starts.
  static int Starts(TModuleResource* m) {
    auto* count = m && m->library ? static_cast<int*>(dlsym(m->library, "testmodStarts")) : nullptr;
    return count ? *count : -1;
  }
};

TEST_F(ModulesTest, ModuleLibraryBindsNativesThatScriptsCall) {
  AddTestMod();
  LoadModules();
  EXPECT_NE(gRuntime.tree.root->Resolve("modules.testmod.TestMod"), nullptr);
  EXPECT_EQ(gRuntime.tree.root->Resolve("modules.bar"), nullptr);
  TModuleResource* lib = Module("modules.testmod.lib");
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(lib->src, ModuleFile("testmod/lib/testmod.so")) << "resolved against the module's own folder";
  EXPECT_TRUE(lib->started);
  EXPECT_EQ(Starts(lib), 1);

  // Each call goes from script through a wrapper into a native and back: 21 comes back doubled as
  // 42, the string unchanged, 1.5 as its type tag vtFloat, and "hello" as its length 5.
  ASSERT_EQ(Run("m = new TestMod(); $_a = m.callTwice(21); $_e = m.callEcho(\"hi\"); $_t = m.callType(1.5);"
                "$_l = m.callLength(\"hello\");"),
            0);
  EXPECT_EQ(IntOf("$_a"), 42);
  EXPECT_EQ(TextOfExpr("$_e"), "hi");
  EXPECT_EQ(IntOf("$_t"), vtFloat);
  EXPECT_EQ(IntOf("$_l"), 5);
  EXPECT_TRUE(messages.messages.empty()) << messages.messages.front();
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();

  // Loading again starts nothing twice.
  TModuleInitializer starter;
  // Walks the loaded modules with a second initializer. lib->started is already true at this
  // point, and the library's own counter has to stay at 1.
  gRuntime.tree.root->Resolve("modules")->Accept(starter);
  EXPECT_EQ(Starts(lib), 1);
}

TEST_F(ModulesTest, FoldersWithoutTheirResourceFileAreSkipped) {
  LoadModules();  // no kernel/modules at all
  home.Write("kernel/modules/empty/readme.txt", "nothing here");
  home.Write("kernel/modules/other/wrong.mevokres", "<resourcelist name=\"other\"></resourcelist>");
  // The file name differs from its folder in case, and the element is named x, yet the module must
  // appear as modules.Case.
  home.Write("kernel/modules/Case/CASE.MEVOKRES", "<resourcelist name=\"x\"></resourcelist>");
  LoadModules();
  EXPECT_EQ(gRuntime.tree.root->Resolve("modules.empty"), nullptr);
  EXPECT_EQ(gRuntime.tree.root->Resolve("modules.other"), nullptr);
  EXPECT_NE(gRuntime.tree.root->Resolve("modules.Case"), nullptr) << "file names match ignoring case";
  // The message log spans both LoadModules() calls, so this also covers the first one, which found
  // no modules folder.
  EXPECT_TRUE(messages.messages.empty()) << messages.messages.front();
}

TEST_F(ModulesTest, LibrariesThatCannotBeStartedAreReportedAndTheOthersGoOn) {
  AddTestMod();
  home.Write("kernel/modules/broken/broken.so", "not a library");
  AddLibraryModule("broken", "broken.so");
  CopyLibrary(MEVOK_TEST_MODULE_NOINIT, "noinit/noinit.so");
  AddLibraryModule("noinit", "noinit.so");
  AddLibraryModule("missing", "nothere.so");
  AddLibraryModule("outside", MEVOK_TEST_MODULE);
  // Counted from kernel/modules/escape, the three steps up lead to the program folder itself, so
  // the path becomes evil.so directly under home. That file does not exist, and the expected
  // message is still the one about the location, which puts the folder check ahead of the
  // existence check.
  AddLibraryModule("escape", "..\\..\\..\\evil.so");
  // A folder whose path differs from the program folder's only in letter case.
  const std::string lookalike = home.File("KERNEL/modules/casetrick/evil.so");
  fs::create_directories(fs::path(lookalike).parent_path());
  fs::copy_file(MEVOK_TEST_MODULE, lookalike);
  AddLibraryModule("casetrick", lookalike);
  home.Write("kernel/modules/a.b/a.b.mevokres", "<resourcelist name=\"a\"></resourcelist>");
  LoadModules();

  // The order is part of the test: messages from reading come in folder name order, and noinit
  // comes last because its library opens without trouble and fails only when it is to be started.
  // testmod has no entry, since it loads.
  const std::pair<const char*, std::string> expected[] = {
      {"a.b", "a.b: a module folder name cannot hold a dot."},
      {"broken", ModuleFile("broken/broken.so") + " cannot be loaded as a module library: "},
      {"casetrick", lookalike + " is outside kernel\\modules and is not loaded."},
      {"escape", home.File("evil.so") + " is outside kernel\\modules and is not loaded."},
      {"missing", ModuleFile("missing/nothere.so") + " is not found."},
      {"outside", std::string(MEVOK_TEST_MODULE) + " is outside kernel\\modules and is not loaded."},
      // Libraries are opened while the files are read and started after all are compiled.
      {"noinit", ModuleFile("noinit/noinit.so") + " has no initModule."},
  };
  // An assertion rather than an expectation, because the loop below indexes both lists by the same
  // i.
  ASSERT_EQ(messages.messages.size(), std::size(expected));
  // rfind with position 0 tests for a prefix. The entry for broken needs that, as its message
  // continues after the colon with text that is not spelled out here.
  for (size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(messages.messages[i].rfind(expected[i].second, 0), 0u)
        << expected[i].first << ": " << messages.messages[i];
  // A library that could not be opened still leaves its resource in the tree, with a null handle.
  EXPECT_EQ(Module("modules.broken.lib")->library, nullptr);
  EXPECT_EQ(Starts(Module("modules.testmod.lib")), 1);
  ASSERT_EQ(Run("m = new TestMod(); $_a = m.callTwice(4);"), 0);
  EXPECT_EQ(IntOf("$_a"), 8);
}

TEST_F(ModulesTest, ModuleElementOutsideTheModulesFolderIsNeverStarted) {
  AddTestMod();
  // A second copy is needed for the counts at the end: with the same file, the loader would return
  // the same handle, and the start of the real module would show up in pageModule's counter too.
  CopyLibrary(MEVOK_TEST_MODULE, "testmod/lib/copy.so");
  auto* usr = new TResourceList("usr", "");
  gRuntime.tree.root->Add(usr);
  // Parsing alone already opens the library, as the assertion on pageModule->library shows. The
  // raw pointer stays usable after release(), when the node hangs in the tree under usr.
  std::unique_ptr<TResource> page =
      ParseResourceText("<module name=\"m\" src=\"lib/copy.so\"/>", ModuleFile("testmod"));
  auto* pageModule = dynamic_cast<TModuleResource*>(page.get());
  ASSERT_NE(pageModule, nullptr);
  usr->Add(page.release());
  ASSERT_NE(pageModule->library, nullptr);

  LoadModules();
  EXPECT_FALSE(pageModule->started);
  EXPECT_EQ(Starts(pageModule), 0);
  EXPECT_EQ(Starts(Module("modules.testmod.lib")), 1);
}

TEST_F(ModulesTest, ModuleClassThatFailsToCompileStopsLoadingBeforeAnyLibraryStarts) {
  home.Write("kernel/modules/bad/bad.mevokres",
             "<resourcelist name=\"bad\">\r\n <class name=\"Bad\" src=\"Bad.mevok\"/>\r\n"
             " <module name=\"lib\" src=\"testmod.so\"/>\r\n</resourcelist>\r\n");
  home.Write("kernel/modules/bad/Bad.mevok", "extends classes.lang.Object;\nfunction ( {\n");
  CopyLibrary(MEVOK_TEST_MODULE, "bad/testmod.so");
  EXPECT_THROW(LoadModules(), ERuntimeError);
  EXPECT_FALSE(log.errors.empty());
  // The expected value is 0 and not -1: the library was opened while the files were read, but the
  // compile error ended loading before initModule could run.
  EXPECT_EQ(Starts(Module("modules.bad.lib")), 0);
}

}  // namespace
}  // namespace mevok::test
