#include "page_restart.h"

#include <cstdio>
#include <string_view>

#include "host/file_lookup.h"
#include "resources/page_reconstruction.h"
#include "resources/page.h"
#include "resources/project.h"
#include "resources/resources_state.h"
#include "runtime/class_record.h"
#include "runtime/names.h"
#include "runtime/report.h"
#include "runtime/resource.h"

namespace mevok {

namespace {

// The globals the player writes itself, only at start and on window events:
// its own ($_...), and the window's mode and position.
bool PlayersOwn(std::string_view name) {
  if (name.size() >= 2 && name[1] == '_') return true;
  for (std::string_view own : {"$fullScreen", "$windowX", "$windowY"})
    if (SameName(name, own)) return true;
  return false;
}

// Every global of the old run is unset again, as at a fresh start; a page's
// declared globals get their values again when the page loads.
void ForgetGlobals() {
  if (!gRuntime.tree.userGlobals) return;
  for (TResource* r : gRuntime.tree.userGlobals->Children())
    if (auto* global = dynamic_cast<TGlobalValue*>(r); global && !PlayersOwn(global->name))
      MoveInto(global->value, TValue::Unset(Intern(global->name)));
}

}  // namespace

bool RestartCurrentPage() {
  std::string page = gRuntime.tree.currentPagePath;
  if (page.empty()) return false;
  // No object of the old page may outlive its class being compiled again.
  ForgetValues();
  ForgetGlobals();
  if (TResourceList* classes = gResources.project.ClassList())
    for (TResource* r : classes->Children())
      if (auto* cls = dynamic_cast<TClassRecord*>(r)) {
        cls->compiled = false;
        cls->compileFailed = false;
      }
  // The page's objects are rebuilt from the page file as it is now.
  std::string reconstruction = LookupPath(ReconstructionFileName(page));
  if (FileExists(reconstruction)) std::remove(reconstruction.c_str());
  RunPage(page);
  return true;
}

}  // namespace mevok
