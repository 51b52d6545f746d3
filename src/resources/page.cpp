#include "page.h"

#include <unistd.h>

#include "host/cookies.h"
#include "host/file_lookup.h"
#include "host/paths.h"
#include "markup/markup_message.h"
#include "markup/tree_ops.h"
#include "project.h"
#include "resource_kinds.h"
#include "resources_state.h"
#include "runtime/class_record.h"
#include "runtime/collector.h"
#include "runtime/interpreter.h"
#include "runtime/msg.h"
#include "runtime/object.h"
#include "runtime/process.h"
#include "runtime/report.h"
#include "runtime/resource.h"
#include "runtime/runtime_state.h"

namespace mevok {

// The resources library's one mutable global (resources_state.h).
TResourcesState gResources;

namespace {

TResourceList* RootList() { return gRuntime.tree.root ? gRuntime.tree.root->AsList() : nullptr; }

// Hooks are optional: one the host has not set is skipped.
template <class F, class... A>
void Call(const F& hook, A... args) {
  if (hook) hook(args...);
}

void DropBootObject() {
  if (!gResources.page.bootObject) return;
  TValue v = TValue::Object(gResources.page.bootObject);
  gResources.page.bootObject = nullptr;
  ReleaseQuietly(v);
}

// Creates the Boot object and the root process running `method` on it.
bool StartBoot(const char* method) {
  TClassRecord* boot = ClassNamed("Boot");
  if (!gResources.page.compiledOk || !boot) return false;
  TScriptObject* o = boot->NewInstance();
  ++o->refCount;
  gResources.page.bootObject = o;
  std::string name = method;
  gRuntime.collector.rootProcess = CreateProcess(o, {}, &name);
  return true;
}

}  // namespace

void StopPage() {
  Call(gRuntime.host.clearSprites);
  // The collector marks from the root process, so it runs while that is still
  // there: it takes back the cycles the previous page left (a Char and its
  // process refer to each other), which reference counting never frees.
  Collect();
  if (gRuntime.collector.rootProcess) DestroyProcess(gRuntime.collector.rootProcess);
  gRuntime.collector.rootProcess = nullptr;
  DropBootObject();
}

void ForgetValues() {
  StopPage();
  ClearValuesAndObjects(gRuntime.tree.root);
}

int LoadPage(const std::string& given) {
  Call(gRuntime.host.loadingIndicator, true);
  std::string path = LookupPath(ResolvePath(given, gRuntime.tree.baseDir.empty() ? std::string(".") : gRuntime.tree.baseDir));
  if (!FileExists(path)) {
    ShowMarkupMessage(path + Msg(" does not exist."));
    Call(gRuntime.host.noPageState, true);
    return 0;
  }
  Call(gRuntime.host.storeAutoLoadPage, path);
  // A warning the previous page showed is shown again on this one.
  gRuntime.interpreter.lastWarning.clear();
  gRuntime.tree.currentPagePath = path;
  gRuntime.tree.baseDir = ParentDir(path);
  if (chdir(gRuntime.tree.baseDir.c_str()) != 0) {
    // The working folder only matters for relative paths the host resolves itself.
  }
  NoteRecentPage(path);
  ConsolePrint("Loading Page " + path);
  TProjectManager& pm = gResources.project;
  if (pm.IsOtherProject(path))
    pm.OpenProjectFor(path);
  else
    StopPage();
  pm.FindCurrentPage();

  gRuntime.aliasRegistration = false;
  if (TResourceList* root = RootList()) {
    if (TResource* old = root->FindChild("usr")) root->Remove(old);
    std::unique_ptr<TResource> usr;
    try {
      usr = LoadResourceFile(path, gRuntime.tree.baseDir);
    } catch (const std::exception& e) {
      ShowMarkupMessage(e.what());
    }
    if (usr) {
      usr->name = "usr";
      usr->src = path;
      root->Add(usr.release());
    }
  }
  gRuntime.aliasRegistration = true;

  if (auto* classes = dynamic_cast<TResourceList*>(gRuntime.tree.root->Resolve("usr.classes")))
    if (TResourceList* project = pm.ClassList()) MergeMissing(project, classes);
  if (auto* sounds = dynamic_cast<TResourceList*>(gRuntime.tree.root->Resolve("usr.sounds")))
    if (TResourceList* project = pm.SoundList(); project && MergeMissing(project, sounds))
      SetGlobal("$_soundAdded", TValue::Int(1));
  gResources.page.compiledOk = false;
  // A compile failure ends the load here: until the classes compile there is no page to show.
  Call(gRuntime.host.noPageState, true);
  if (TResourceList* project = pm.ClassList()) gResources.page.compiledOk = project->Initialize();

  // The pattern list goes back to the kernel's (the screen's part), then the
  // page's patterns folder is initialized: its pattern sheets and the custom
  // resources placed there.
  if (gRuntime.host.loadPatterns) gRuntime.host.loadPatterns();
  int result = 0;
  if (TResource* patterns = gRuntime.tree.root->Resolve("usr.patterns")) result = patterns->Initialize() ? 1 : 0;

  if (auto* usr = dynamic_cast<TResourceList*>(gRuntime.tree.root->Resolve("usr"))) {
    auto* global = dynamic_cast<TResourceList*>(usr->FindChild("global"));
    if (!global) {
      global = new TResourceList("global", "");
      usr->Add(global);
    }
    for (const char* name : {"$screenWidth", "$screenHeight"})
      if (!global->FindChild(name)) global->Add(new TGlobalValue(name, ""));
  }
  if (gResources.page.compiledOk) Call(gRuntime.host.noPageState, false);
  return result;
}

void RunPage(const std::string& path) {
  try {
    ConsolePrint("---LoadPage--");
    LoadPage(path);
    ConsolePrint("--/LoadPage--");
    if (StartBoot("execute")) gResources.page.designMode = false;
  } catch (const std::exception& e) {
    ErrorReport(e.what(), {}, false);
  }
  Call(gRuntime.host.loadingIndicator, false);
}

void StartDesign() {
  Call(gRuntime.host.loadingIndicator, false);
  StopPage();
  try {
    if (StartBoot("design")) gResources.page.designMode = true;
  } catch (const std::exception& e) {
    ErrorReport(e.what(), {}, false);
  }
}

void RunCurrentPage() {
  if (!gRuntime.tree.root) return;
  if (TResource* usr = gRuntime.tree.root->AsList() ? gRuntime.tree.root->AsList()->FindChild("usr") : nullptr)
    RunPage(usr->src);
}

void NoteRecentPage(const std::string& path) {
  std::string folder = ParentDir(path);
  if (SamePath(folder, ResolvePath("Usr", gRuntime.tree.homeDir))) return;
  std::vector<std::string> before = gResources.page.recentPages;
  for (auto it = gResources.page.recentPages.begin(); it != gResources.page.recentPages.end(); ++it)
    if (SamePath(ParentDir(*it), folder)) {
      gResources.page.recentPages.erase(it);
      break;
    }
  gResources.page.recentPages.insert(gResources.page.recentPages.begin(), path);
  if (gResources.page.recentPages.size() > 9) gResources.page.recentPages.resize(9);
  if (gResources.page.recentPages == before) return;
  for (std::size_t n = 0; n <= 9; ++n) {
    std::string name = "RecentPage" + std::to_string(n);
    if (n < gResources.page.recentPages.size())
      Cookies().Set(name, gResources.page.recentPages[n]);
    else
      Cookies().Remove(name);
  }
  Cookies().Store();
}

void LoadRecentPages(const std::function<std::string(const std::string&)>& cookie) {
  gResources.page.recentPages.clear();
  for (int n = 0; n <= 9; ++n) {
    std::string value = cookie("RecentPage" + std::to_string(n));
    if (value.empty()) continue;
    std::string path = LookupPath(ResolvePath(value, gRuntime.tree.homeDir));
    if (FileExists(path)) gResources.page.recentPages.push_back(path);
  }
}

}  // namespace mevok
