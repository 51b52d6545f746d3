// Page reconstruction (the Boot native `generate`): one script with every
// creation statement of the page's generators is written to a file in the
// Temp folder, compiled and run once; the file is reused while it exists.
#pragma once
#include <string>

#include "compiler/snippet.h"
#include "runtime/resource.h"

namespace mevok {

class TGenerator;

// Walks usr for page reconstruction: pass 0 creates the objects and sets the
// globals, pass 1 sets fields, links generators and shows the objects.
class TReconstructionPass : public TResourceIterator {
 public:
  TReconstructionPass(int pass, TMultiEvaluator& statements) : pass_(pass), statements_(statements) {}
  void Visit(TResource* resource) override;

 private:
  void CreateObject(TGenerator* g);
  void SetUpObject(TGenerator* g);
  int pass_;
  TMultiEvaluator& statements_;
};

// The reconstruction file of a page: i127_ + the page path relative to the
// program folder without other characters than "@", ASCII letters, digits and
// "_", + ".mevok", in the Temp folder.
std::string ReconstructionFileName(const std::string& pagePath);

// Page reconstruction for the current page (the native `generate`).
void ReconstructPage();

}  // namespace mevok
