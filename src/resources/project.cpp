/*
 * Keeps one project in the resource tree as the folder project, together with its parameters, page
 * entries and text encoding. Loading a page from another folder goes through OpenProjectFor, which
 * installs that folder's project file or an empty project held in memory, then rebuilds the page
 * entries from the folder's files. Parameters live in project.params, and some of them also set
 * switches in gResources that the rest of the player shares. Page changes asked for by scripts are
 * parked by RequestPage and carried out later by LoadPendingPage.
 */
#include "project.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "host/directory.h"
#include "host/file_lookup.h"
#include "host/paths.h"
#include "markup/markup_file.h"
#include "markup/markup_message.h"
#include "markup/tree_ops.h"
#include "page.h"
#include "resource_kinds.h"
#include "resources_state.h"
#include "runtime/class_record.h"
#include "runtime/convert.h"
#include "runtime/markup_escape.h"
#include "runtime/msg.h"
#include "runtime/report.h"
#include "runtime/resource.h"
#include "runtime/runtime_state.h"
#include "runtime/sjis.h"
#include "runtime/string_body.h"
#include "runtime/text_encoding.h"
#include "runtime/valhelpers.h"
#include "runtime/version.h"

namespace mevok {

namespace {

constexpr const char* kProjectFileName = "default.mevokprj";

// Gives nullptr when there is no tree, when the path does not resolve and when it names something
// other than a list, so callers need one test for all three.
TResourceList* Folder(const char* dotted) {
  return gRuntime.tree.root ? dynamic_cast<TResourceList*>(gRuntime.tree.root->Resolve(dotted)) : nullptr;
}

TResourceList* RootList() { return gRuntime.tree.root ? gRuntime.tree.root->AsList() : nullptr; }

long long TickCount() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// An unreadable file gives an empty string; InstallProject then finds no declared encoding and
// settles on Shift-JIS.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Searches the raw text because the encoding must be known before the markup is parsed. Positions
// found in the lowered copy are used to cut the value out of markup, so lowering must not change
// the length. An empty result means that no value was declared.
std::string DeclaredTextEncoding(std::string_view markup) {
  // The param element that names the parameter, however its attributes are
  // ordered; names ignore letter case, as the markup reader's do.
  const std::string lower = LowerText(markup);
  const std::string name = "name=\"" + LowerText(kTextEncodingParam) + "\"";
  for (std::size_t at = 0; (at = lower.find(name, at)) != std::string::npos; ++at) {
    // The name may follow the value, so the search widens from the match to the whole element,
    // back to its '<' and on to its '>'. A match inside another kind of element is skipped and the
    // search resumes one byte further.
    std::size_t open = lower.rfind('<', at), close = lower.find('>', at);
    if (open == std::string::npos || close == std::string::npos) break;
    std::string_view element = std::string_view(lower).substr(open, close - open);
    if (element.substr(0, 7) != "<param ") continue;
    std::size_t value = element.find("value=\"");
    if (value == std::string_view::npos) return {};
    value += 7;
    std::size_t end = element.find('"', value);
    if (end == std::string_view::npos) return {};
    return std::string(markup.substr(open + value, end - value));
  }
  return {};
}

// An empty value selects Shift-JIS silently; an unknown one does so with a console message.
TScriptEncoding ProjectTextEncoding(const std::string& value) {
  std::string lower = LowerText(value);
  if (lower == "utf-8" || lower == "utf8") return TScriptEncoding::Utf8;
  if (!lower.empty() && lower != "shift_jis" && lower != "shift-jis" && lower != "cp932")
    ConsolePrint(std::string(kTextEncodingParam) + Msg(": unknown text encoding \"") + value +
                 Msg("\"; the project is read as Shift-JIS."));
  return TScriptEncoding::ShiftJis;
}

std::string ProjectFileFor(const std::string& pagePath) {
  return ResolvePath(kProjectFileName, ParentDir(pagePath));
}

// Exactly "1" turns a switch on; another value, "true" included, turns it off. Names that match no
// switch are ignored, so it can be called for every parameter.
void TProjectManager::ApplySwitch(const std::string& name, const std::string& value) {
  std::string lower = LowerText(name);
  if (lower == "deactivation_disablekey")
    gResources.switches.disableKeysWhenInactive = value == "1";
  else if (lower == "deactivation_pause")
    gResources.switches.pauseWhenInactive = value == "1";
  else if (lower == "disable_pause")
    gResources.switches.disablePause = value == "1";
}

// A missing file leaves the project that is open untouched.
void TProjectManager::LoadProject(const std::string& file) {
  std::string path = LookupPath(std::filesystem::absolute(ToFileSystemSeparators(file)).lexically_normal().string());
  if (!FileExists(path)) return;
  InstallProject(path, nullptr);
}

// With text null the project is read from path; otherwise text is parsed and path merely says
// where the project belongs, which still fixes its base folder and src.
void TProjectManager::InstallProject(const std::string& path, const char* text) {
  // The folder is tested as well as projectFile because OpenProjectFor clears projectFile before
  // coming here. Values and objects are dropped before the old folder is removed, while the tree
  // they belong to is still whole.
  if (!projectFile.empty() || Folder("project")) {
    ForgetValues();
    if (TResourceList* root = RootList())
      if (TResource* old = root->FindChild("project")) root->Remove(old);
  }
  projectFile = path;
  // The project file's own texts are already in the encoding it names.
  gRuntime.scriptEncoding = ProjectTextEncoding(DeclaredTextEncoding(ReadWholeFile(path)));
  // Relative paths in the project must resolve against its own folder, so baseDir is swapped
  // during the parse. Catching the parse error here lets the restore below run after a failure
  // too.
  std::string savedBase = gRuntime.tree.baseDir;
  gRuntime.tree.baseDir = ParentDir(path);
  std::unique_ptr<TResource> project;
  try {
    project = text ? ParseResourceText(text, gRuntime.tree.baseDir) : LoadResourceFile(path, gRuntime.tree.baseDir);
  } catch (const std::exception& e) {
    ShowMarkupMessage(e.what());
  }
  gRuntime.tree.baseDir = savedBase;
  if (project && RootList()) {
    project->name = "project";
    project->src = path;
    RootList()->Add(project.release());
  }
  EnumerateFiles();
  TResourceList* projectFolder = Folder("project");
  if (!projectFolder) return;
  // This folder must exist before the SetParam calls below, since SetParam stores nothing without
  // it.
  if (!Folder("project.params")) projectFolder->Add(new TResourceList("params", ""));
  if (GetParam("commentID").empty()) SetParam("commentID", std::to_string(TickCount()));
  if (GetParam("sound_stopOnPageLoad").empty()) SetParam("sound_stopOnPageLoad", "1");
  // Parameters read from the file did not pass through SetParam, so their switches are applied
  // here.
  if (TResourceList* params = Folder("project.params"))
    for (TResource* r : params->Children())
      if (auto* p = dynamic_cast<TParamResource*>(r)) ApplySwitch(p->name, p->valueText);
  SetParam("savedVersion", std::to_string(kVersionNumber));
}

// With /games/a/default.mevokprj open, /games/a/x.cmml belongs to the same project, while
// /games/b/x.cmml belongs to another.
bool TProjectManager::IsOtherProject(const std::string& pagePath) const {
  return !SamePath(projectFile, ProjectFileFor(pagePath));
}

void TProjectManager::OpenProjectFor(const std::string& pagePath) {
  // A project opened under another file name stays open whichever folder the page is in.
  if (!projectFile.empty() && !SamePath(FileNameOf(projectFile), kProjectFileName)) return;
  std::string file = ProjectFileFor(pagePath);
  gResources.page.compiledOk = false;
  projectFile.clear();
  // A folder without a project file gets an empty project in memory: the
  // player writes nothing into a game's folder (a page may open another's).
  if (FileExists(file))
    LoadProject(file);
  else
    InstallProject(file, "<resourcelist name=\"project\">\r\n <resourcelist name=\"pages\">\r\n </resourcelist>\r\n</resourcelist>\r\n");
  if (!Folder("project.pages")) ConsolePrint("!?---");
  RebuildPages(pagePath);
}

void TProjectManager::CloseProject() {
  if (TResourceList* root = RootList())
    if (TResource* old = root->FindChild("project")) root->Remove(old);
  projectFile.clear();
}

void TProjectManager::ClearPages() {
  TResourceList* pages = PagesFolder();
  if (!pages) return;
  // Walks a copy, because Remove changes the list of children.
  std::vector<TResource*> children = pages->Children();
  for (TResource* c : children) pages->Remove(c);
}

// The entry is built through the markup parser, so the src is handled as in a project file, with
// the project's folder as base. Escaping keeps quotes in a file name from ending the attribute
// early.
void TProjectManager::AddPage(const std::string& name, const std::string& file) {
  TResourceList* pages = PagesFolder();
  if (!pages) return;
  std::string unique = UniqueChildName(pages, name);
  std::string text = "<page name=\"" + EscapeAttr(unique) + "\" src=\"" + EscapeAttr(file) + "\"/>";
  std::unique_ptr<TResource> entry = ParseResourceText(text, ParentDir(projectFile));
  if (!entry) return;
  entry->name = unique;
  pages->Add(entry.release());
}

// The .cmml files on disk replace the listed entries; start.cmml becomes $page_start.
void TProjectManager::RebuildPages(const std::string& pagePath) {
  ClearPages();
  std::string folder = ParentDir(projectFile);
  TDirectory dir(ResolvePath("*.cmml", folder));
  for (const std::string& entry : dir.files) {
    std::string name = "$page_" + BaseNameNoExt(entry);
    AddPage(name, entry);
    std::string a = ResolvePath(entry, folder), b = ResolvePath(pagePath, folder);
    if (SamePath(a, b)) {
      // The name is read back from the entry just added, as AddPage may have changed it to make it
      // unique.
      if (TResourceList* pages = PagesFolder(); pages && !pages->Children().empty())
        currentPageName = pages->Children().back()->name;
    }
  }
}

// Relies on currentPagePath being set already. Without a match currentPageName keeps its value.
void TProjectManager::FindCurrentPage() {
  TResourceList* pages = PagesFolder();
  if (!pages) return;
  for (TResource* entry : pages->Children())
    if (SamePath(entry->src, gRuntime.tree.currentPagePath)) currentPageName = entry->name;
}

std::string TProjectManager::GetParam(const std::string& name) const {
  TResourceList* params = Folder("project.params");
  auto* p = params ? dynamic_cast<TParamResource*>(params->FindChild(name)) : nullptr;
  return p ? p->valueText : std::string();
}

// sleep_time goes straight to the switches and is not written to project.params; text that is not
// a number gives 0. Other names are stored when the folder exists and are offered to ApplySwitch
// either way.
void TProjectManager::SetParam(const std::string& name, const std::string& value) {
  std::string lower = LowerText(name);
  if (lower == "sleep_time") {
    gResources.switches.sleepTime = std::atoi(value.c_str());
    return;
  }
  if (TResourceList* params = Folder("project.params")) {
    if (auto* p = dynamic_cast<TParamResource*>(params->FindChild(name)))
      p->valueText = value;
    else
      params->Add(new TParamResource(name, value));
  }
  ApplySwitch(name, value);
}

// Creates the folder on first use, owned by the project, then looks it up again; without a project
// the message is shown and nullptr returned.
TResourceList* TProjectManager::ChildFolder(const char* name, const char* message) {
  std::string dotted = std::string("project.") + name;
  if (TResourceList* f = Folder(dotted.c_str())) return f;
  if (TResourceList* project = Folder("project")) project->Add(new TResourceList(name, ""));
  if (TResourceList* f = Folder(dotted.c_str())) return f;
  ShowMarkupMessage(message);
  return nullptr;
}

TResourceList* TProjectManager::ClassList() { return ChildFolder("classes", "TPrjManager.getClassList :: !?"); }
TResourceList* TProjectManager::SoundList() { return ChildFolder("sounds", "TPrjManager.getSoundList :: !?"); }

TResourceList* TProjectManager::PagesFolder() const {
  if (TResourceList* pages = Folder("project.pages")) return pages;
  return Folder("project");
}

int32_t TProjectManager::EnumerateFiles() {
  fileHash = gRuntime.host.enumerateFiles ? gRuntime.host.enumerateFiles() : 0;
  return fileHash;
}

// Holds a single request: a later one replaces it, and an empty path cancels it.
void TProjectManager::RequestPage(const std::string& path, bool design) {
  pendingPage = path;
  pendingDesign = design;
}

void TProjectManager::LoadPendingPage() {
  if (pendingPage.empty()) return;
  // The request is copied and cleared before loading, so that one made while the new page starts
  // survives for the next call.
  std::string page = pendingPage;
  bool design = pendingDesign;
  pendingPage.clear();
  if (design) {
    LoadPage(page);
    StartDesign();
  } else {
    StopPage();
    RunPage(page);
  }
}

std::string TProjectManager::StartupPage(const std::string& homeDir) {
  return MainPage(ResolvePath("Usr", homeDir));
}

// A mainPage parameter must match an entry by name; the first entry is used only when the
// parameter is empty. With entries $page_a and $page_b, no parameter gives $page_a, while a wrong
// name raises the report and returns an empty path.
std::string TProjectManager::MainPage(const std::string& projectDir) {
  std::string main = GetParam("mainPage");
  TResourceList* pages = PagesFolder();
  if (!pages) return {};
  TResource* entry = nullptr;
  if (!main.empty())
    entry = pages->FindChild(main);
  else if (!pages->Children().empty())
    entry = pages->Children().front();
  if (!main.empty() && !entry) {
    // No page opens: the author is told which name is wrong and which are there.
    std::string names;
    for (TResource* page : pages->Children()) names += (names.empty() ? "" : ", ") + page->name;
    ErrorReport(Msg("mainPage ") + main + Msg(" names no page of the project ") + projectFile +
                    (names.empty() ? Msg(" (it has no pages)") : Msg(" (its pages: ") + names + ")"),
                {}, true);
  }
  if (!entry || entry->src.empty()) return {};
  return ResolvePath(entry->src, projectDir);
}

}  // namespace mevok
