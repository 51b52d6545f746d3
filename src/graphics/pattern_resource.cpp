/*
 * Gives the patterns of a sheet file their numbers and writes the resource back as markup. At
 * start-up the pattern list is emptied, the kernel's folder is initialized and the resulting total
 * is stored; a later cut back to that total frees the numbers above it. The pattern list is
 * shared, so the order in which resources initialize decides their numbers.
 */
#include "pattern_resource.h"

#include "host/file_lookup.h"
#include "host/paths.h"
#include "graphics_state.h"
#include "patterns.h"
#include "resources/resource_kinds.h"
#include "runtime/markup_escape.h"
#include "runtime/errors.h"
#include "runtime/msg.h"
#include "runtime/report.h"

namespace mevok {

void TPatternResource::InitStep(TInitContext& context) {
  // The total is read before the append below, which makes it the number of this sheet's first
  // pattern: with 40 patterns listed, the global gets 40.
  if (!name.empty() && name[0] == '$') SetGlobal(name, TValue::Int(Patterns().Total()));
  std::string file = src;
  if (!FileExists(file)) {
    ErrorReport(src + Msg(": No such bmp/png file."), {}, true);
    file = LookupPath(ResolvePath("Kernel/images/404.bmp", gRuntime.tree.homeDir));
  }
  try {
    Patterns().Append(PatternCache().MakeSet(LookupPath(file)));
  } catch (const ERuntimeError& e) {
    // A damaged sheet is reported and stands in as the 404 picture, so the
    // page still runs and its later pattern numbers stay where they belong.
    ErrorReport(e.what(), {}, true);
    Patterns().Append(PatternCache().MakeSet(LookupPath(ResolvePath("Kernel/images/404.bmp", gRuntime.tree.homeDir))));
  }
  ++context.done;
}

void TPatternResource::WriteTo(std::vector<std::string>& lines, const std::string& indent, int) {
  std::string page = gRuntime.tree.currentPagePath.empty() ? gRuntime.tree.baseDir : ParentDir(gRuntime.tree.currentPagePath);
  lines.push_back(indent + "<cpattern name=\"" + EscapeAttr(name) + "\" src=\"" + EscapeAttr(MakeRelative(src, page)) +
                  "\"/>");
}

void RegisterPatternKind() {
  Tags().Register("cpattern", [](const TMarkupElement& e, const std::string& baseDir) -> std::unique_ptr<TResource> {
    return std::make_unique<TPatternResource>(e.GetAttr("name"), ResolvePath(e.GetAttr("src"), baseDir));
  });
}

void NoteKernelPatterns() {
  Patterns().Truncate(0);
  if (TResource* kernel = gRuntime.tree.root ? gRuntime.tree.root->Resolve("patterns") : nullptr) kernel->Initialize();
  GraphicsState().kernelPatternCount = Patterns().Total();
}

int CutBackToKernelPatterns() {
  // The stored count is the number of the first page pattern, so the cut falls between two sets.
  // With no page sheets nothing holds that number and the list stays as it is.
  Patterns().Truncate(GraphicsState().kernelPatternCount);
  return 0;
}

}  // namespace mevok
