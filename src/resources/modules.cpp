#include "modules.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "host/directory.h"
#include "host/file_lookup.h"
#include "host/paths.h"
#include "markup/markup_error.h"
#include "markup/markup_message.h"
#include "markup/markup_path.h"
#include "markup/markup_tree.h"
#include "resource_kinds.h"
#include "runtime/msg.h"
#include "runtime/class_record.h"
#include "runtime/native_table.h"
#include "runtime/valhelpers.h"

namespace mevok {

namespace {

// A library runs with the player's rights, so only libraries installed with
// the modules are opened; a page or project naming one elsewhere is refused.
void* OpenLibrary(const std::string& src) {
  if (src.empty()) return nullptr;
  std::string file = std::filesystem::path(LookupPath(src)).lexically_normal().string();
  // The textual check names the escape; the one on disk decides, exactly:
  // a folder that differs from the modules folder only in letter case is
  // another folder, maybe the game's own.
  if (!IsInside(file, ModulesFolder()) || (FileExists(file) && !LiesWithin(file, ModulesFolder()))) {
    ShowMarkupMessage(file + Msg(" is outside kernel\\modules and is not loaded."));
    return nullptr;
  }
  if (!FileExists(file)) {
    ShowMarkupMessage(file + Msg(" is not found."));
    return nullptr;
  }
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    ShowMarkupMessage(file + Msg(" cannot be loaded as a module library: ") + (why ? why : ""));
  }
  return library;
}

// Entry point 1. Called from module code, which may be C: nothing unwinds out.
void ModuleBindNative(const char* className, const char* nativeName, TModuleNative entry) {
  // A "$" name would create a global on the way.
  if (!className || !nativeName || !entry || !gRuntime.tree.root || className[0] == '$') return;
  try {
    const TNativeBinding binding{nativeName, entry};
    BindNativeTable({className, {&binding, 1}});
  } catch (...) {
  }
}

}  // namespace

TModuleResource::TModuleResource(std::string name, std::string src) : TResource(std::move(name), std::move(src)) {
  library = OpenLibrary(this->src);
}

void TModuleInitializer::Visit(TResource* resource) {
  auto* module = dynamic_cast<TModuleResource*>(resource);
  if (!module || !module->library || module->started) return;
  module->started = true;
  auto init = reinterpret_cast<TModuleInit>(dlsym(module->library, "initModule"));
  if (!init) {
    ShowMarkupMessage(module->src + Msg(" has no initModule."));
    return;
  }
  init(&ModuleInterface());
}

std::string ModulesFolder() {
  if (gRuntime.tree.homeDir.empty()) return {};
  return LookupPath(ResolvePath("kernel/modules", gRuntime.tree.homeDir));
}

const TModuleInterface& ModuleInterface() {
  // The order is the interface's: register, then the seven value helpers.
  static const TModuleInterface table = {
      ModuleBindNative, ValSelf, ValArg, ValType, ValToInt, ValToText, ValAssign, ValSetInt,
  };
  return table;
}

void RegisterModuleKind() {
  Tags().Register("module", [](const TMarkupElement& e, const std::string& baseDir) -> std::unique_ptr<TResource> {
    return std::make_unique<TModuleResource>(e.GetAttr("name"), markup_detail::ResolvePath(e.GetAttr("src"), baseDir));
  });
}

void LoadModules() {
  std::string folder = ModulesFolder();
  if (!gRuntime.tree.root || folder.empty() || !DirExists(folder)) return;
  std::vector<std::string> names = TDirectory(folder + "/*").dirs;
  std::sort(names.begin(), names.end());
  for (const std::string& x : names) {
    std::string file = LookupPath(folder + "/" + x + "/" + x + ".mevokres");
    if (!FileExists(file)) continue;
    if (x.find('.') != std::string::npos) {
      // modules.a.b would be read into the module a.
      ShowMarkupMessage(x + Msg(": a module folder name cannot hold a dot."));
      continue;
    }
    try {
      NewResourceAt(Tags(), *gRuntime.tree.root, folder, file, "modules." + x, TNewResourceKind::Link);
    } catch (const EInOutError&) {
      // Reading the file has shown its message.
    } catch (const std::exception& e) {
      ShowMarkupMessage(e.what());
    }
  }
  TResource* modules = gRuntime.tree.root->Resolve("modules");
  if (!modules) return;
  modules->Initialize();
  TModuleInitializer starter;
  modules->Accept(starter);
}

}  // namespace mevok
