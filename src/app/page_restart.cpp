#include "page_restart.h"

#include <cstdio>

#include "host/file_lookup.h"
#include "resources/page_reconstruction.h"
#include "resources/page.h"
#include "resources/project.h"
#include "runtime/class_record.h"
#include "runtime/report.h"
#include "runtime/resource.h"

namespace mevok {

bool RestartCurrentPage() {
  std::string page = gCurrentPagePath;
  if (page.empty()) return false;
  // No object of the old page may outlive its class being compiled again.
  ForgetValues();
  if (TResourceList* classes = ProjectManager().ClassList())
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
