// The `cpattern` resource: a sheet file and the global that receives the
// number of its first pattern. Initializing it cuts the sheet (through the
// cache) and appends it to the numbering.
#pragma once
#include "runtime/resource.h"

namespace mevok {

class TPatternResource : public TResource {
 public:
  using TResource::TResource;
  const char* TypeName() const override { return "TCPat"; }
  void InitStep(TInitContext& context) override;
  void WriteTo(std::vector<std::string>& lines, const std::string& indent, int flag) override;
};

// Enters the `cpattern` tag into the markup dispatch; once, before the kernel loads.
void RegisterPatternKind();

// At start-up, after the kernel's resources: remembers the kernel's count.
void NoteKernelPatterns();
// A page load, before the page's patterns folder is initialized: the pattern
// list goes back to the kernel's, so the page's sheets are numbered after it.
int CutBackToKernelPatterns();

}  // namespace mevok
