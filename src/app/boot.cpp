#include "boot.h"

#include <unistd.h>

#include <cstdio>

#include <filesystem>

#include "compiler/compile_class.h"
#include "compiler/compiler_message.h"
#include "compiler/compiler_state.h"
#include "compiler/snippet.h"
#include "graphics/pattern_resource.h"
#include "host/cookies.h"
#include "host/dialogs/dialog_natives.h"
#include "host/file_lookup.h"
#include "host/message_table.h"
#include "host/paths.h"
#include "host/ranking.h"
#include "host/script_files.h"
#include "native_tables.h"
#include "resources/builtin_resource.h"
#include "resources/custom_resource.h"
#include "resources/generator.h"
#include "resources/markup/markup_file.h"
#include "resources/markup/markup_message.h"
#include "resources/modules.h"
#include "resources/page.h"
#include "resources/page_hash.h"
#include "resources/project.h"
#include "resources/resource_kinds.h"
#include "resources/resources_state.h"
#include "runtime/class_record.h"
#include "runtime/collector.h"
#include "runtime/hashtable.h"
#include "runtime/msg.h"
#include "runtime/natives.h"
#include "runtime/process.h"
#include "runtime/report.h"
#include "runtime/resource.h"
#include "runtime/runtime_state.h"
#include "runtime/version.h"
#include "system_natives.h"

namespace mevok {

namespace {

// Reads a class record's source and compiles it with error reporting on.
void CompileFromSource(TClassRecord* cls) {
  CompileClassSource(cls, [cls] { return ReadTextFile(cls->src); }, true);
}

// Everything the runtime asks of the host that boot can answer; the player
// adds what only a running player has (player.cpp), the screen and sound
// what is theirs.
void FillHostServices() {
  // Messages of the markup and grammar layers are message boxes like any report.
  gRuntime.host.showMarkupMessage = [](std::string_view text) { ErrorReport(text, {}, true); };
  gRuntime.host.showCompilerMessage = [](const std::string& text) { ErrorReport(text, {}, true); };
  gRuntime.host.compileFromSource = CompileFromSource;
  gRuntime.host.relativeSource = [](const std::string& src) { return MakeRelative(src, gRuntime.tree.baseDir); };
  gRuntime.host.runSnippet = RunSnippet;
  gRuntime.host.runOnDestroy = RunOnDestroy;
  gRuntime.host.scriptObject = GetScriptObject;
  gRuntime.host.designMode = [] { return gResources.page.designMode; };
}

}  // namespace

void EndKernel() {
  TResourceTree& tree = gRuntime.tree;
  if (tree.root) {
    ForgetValues();
    delete tree.root;
    tree.root = nullptr;
  }
  tree.userGlobals = nullptr;
  gRuntime.core = {};
  // Records that outlived their tree (a script's class, a tree that was let
  // go without being freed) keep no short name either.
  ForgetAliases();
  // rnd's numbers and getkey's hold counts start over, as in a new process.
  gRuntime.randomState = kRandomSeed;
  gRuntime.keys = TKeyPolls();
}

namespace {

#ifdef MEVOK_STRICT_BINDINGS
constexpr bool kStrictBindings = true;
#else
constexpr bool kStrictBindings = false;
#endif

}  // namespace

bool AcceptMissingNativeClasses(const std::vector<std::string>& missing, bool strict) {
  for (const std::string& name : missing) {
    if (strict)
      ErrorReport("Natives bound for class " + name + ", which the kernel does not have", {}, true);
    else
      std::fprintf(stderr, "mevok: warning: natives bound for class %s, which the kernel does not have\n", name.c_str());
  }
  return !strict || missing.empty();
}

std::string FindHome(const std::string& option, const char* argv0) {
  namespace fs = std::filesystem;
  if (!option.empty()) return fs::absolute(option).lexically_normal().string();
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = fs::absolute(argv0);
  // An installed player (PREFIX/bin/mevok) has its program folder in
  // PREFIX/share/mevok, wherever the tree was copied to.
  fs::path installed = (self.parent_path() / ".." / "share" / "mevok").lexically_normal();
  if (FileExists((installed / "kernel" / "resource.mevokres").string())) return installed.string();
#ifdef MEVOK_SOURCE_HOME
  if (FileExists(std::string(MEVOK_SOURCE_HOME) + "/kernel/resource.mevokres")) return MEVOK_SOURCE_HOME;
#endif
  return self.parent_path().string();
}

bool BootKernel(const std::string& home) {
  EndKernel();
  gRuntime.tree.homeDir = home;
  // A start reads the snippets and class files its own Temp kept, and keeps those of its own start.
  gCompiler.snippets = TSnippetCache{};
  gCompiler.classFiles = TClassBundle{};
  InstallMessageTable(home);
  FillHostServices();
  RegisterResourceKinds();
  RegisterPatternKind();
  RegisterCustomResourceKinds();
  RegisterModuleKind();
  RegisterGeneratorKind();

  ConsolePrint(std::string("Welcome to Mevok System Ver ") + kVersionText);
  ConsolePrint("");
  ConsolePrint("Starting System..");
  ConsolePrint("TValue=" + std::to_string(sizeof(TValue)));
  ConsolePrint("TVType=" + std::to_string(sizeof(TVType)));
  ConsolePrint("TfObject=20");
  ConsolePrint("Extended=10");
  // Translated only for a console that shows it: the message table is read
  // at the first text that needs it, which a short script may never have.
  ConsolePrint(ConsoleShowsPlayerLines() ? Msg("Loading Enviroment Values") : "Loading Enviroment Values");
  gRuntime.tree.baseDir = home;
  ConsolePrint("Loading Modules..");
  ConsolePrint("Loading Kernel Resources..");
  try {
    std::string file = LookupPath(home + "/kernel/resource.mevokres");
    std::unique_ptr<TResource> root = LoadResourceFile(file, home);
    if (!root || !root->AsList()) throw std::runtime_error(file + Msg(" is not found."));
    gRuntime.tree.root = root.release();
    gRuntime.tree.userGlobals = dynamic_cast<TResourceList*>(gRuntime.tree.root->Resolve("usrglobal"));
    gRuntime.core.object = ClassNamed("classes.lang.Object");
    gRuntime.core.string = ClassNamed("classes.lang.String");
    gRuntime.core.array = ClassNamed("classes.lang.Array");
    if (!gRuntime.core.object || !gRuntime.core.string || !gRuntime.core.array || !gRuntime.tree.userGlobals)
      throw std::runtime_error(Msg("Initialization Failed"));

    ConsolePrint("Compiling Kernel Resources..");
    gRuntime.tree.root->Initialize();
  } catch (const std::exception& e) {
    ErrorReport(e.what(), {}, true);
    return false;
  }
  // The kernel's classes are in: the next boot reads them from one file.
  gCompiler.classFiles.EndBoot();
  ConsolePrint("Setting Native Interfaces..");
  if (!AcceptMissingNativeClasses(BindKernelNatives(), kStrictBindings)) return false;
  gRuntime.collector.rootProcess = nullptr;
  try {
    LoadModules();
  } catch (const std::exception& e) {
    // A module whose classes do not compile is reported; the kernel itself is fine.
    ErrorReport(e.what(), {}, true);
  }
  ConsolePrint("Ready");
  return true;
}

}  // namespace mevok
