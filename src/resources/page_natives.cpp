// The natives of pages and the project: Page._n_open, the ProjectManager's
// page name and parameters, and getPageHashCode of classes.lang.Object.
#include "page.h"
#include "page_hash.h"
#include "project.h"
#include "resource_natives.h"
#include "runtime/convert.h"
#include "runtime/natives.h"
#include "runtime/resource.h"
#include "runtime/valhelpers.h"
#include "resources_state.h"

namespace mevok {

namespace {

// The page is queued, not loaded here: loading destroys the root process and the Boot object, so
// it waits until LoadPendingPage runs. The present design mode travels with the request, so a page
// opened while designing opens in design mode too.
void NativeOpen(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  gResources.project.RequestPage(TextArg(result, 1), gResources.page.designMode);
}

void NativeCurrentPageName(TValue* result, int32_t, int32_t) {
  ValSetString(result, gResources.project.currentPageName.c_str());
}

// With fewer than two arguments nothing is stored. SetParam also updates the matching switch, so
// setting disable_pause to "1" takes effect at once.
void NativeOnSet(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  gResources.project.SetParam(TextArg(result, 1), TextArg(result, 2));
}

// A parameter that does not exist reads as an empty string, the same as one with an empty value.
void NativeOnGet(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  ValSetString(result, gResources.project.GetParam(TextArg(result, 1)).c_str());
}

// The unsigned hash is reinterpreted as signed, so 0xFFFFFFFF is returned as -1. The
// reconstruction script subtracts a literal made with the same cast, so both must change together.
void NativeGetPageHashCode(TValue* result, int32_t, int32_t) {
  uint32_t hash = PageHash(gRuntime.tree.currentPagePath);  // 0 for a missing page
  MoveInto(*result, TValue::Int(static_cast<int32_t>(hash)));
}

}  // namespace

constexpr TNativeBinding kPageBindings[] = {{"_n_open", NativeOpen}};

constexpr TNativeBinding kProjectManagerBindings[] = {
    {"_n_currentPageName", NativeCurrentPageName}, {"_n_onSet", NativeOnSet}, {"_n_onGet", NativeOnGet}};

// PageHash of the current page.
constexpr TNativeBinding kPageHashObjectBindings[] = {{"getPageHashCode", NativeGetPageHashCode}};

const TNativeTable kPageNatives = {"Page", kPageBindings};
const TNativeTable kProjectManagerNatives = {"ProjectManager", kProjectManagerBindings};
const TNativeTable kPageHashObjectNatives = {"classes.lang.Object", kPageHashObjectBindings};

}  // namespace mevok
