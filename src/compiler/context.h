// The compile context shared by the syntax-tree classes while one class text
// is compiled, and the compile error they raise.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "compile_error.h"
#include "snippet_cache.h"

namespace mevok {

class TCodeWriter;
class TResource;
class TClassRecord;
class TFunction;
class TNormalFunction;

enum class TChainState { csValue, csStart, csSuper, csThis, csResource };

class TContext {
 public:
  TCodeWriter* writer = nullptr;
  TResource* rootResource = nullptr;
  TClassRecord* curClass = nullptr;
  TNormalFunction* curFunc = nullptr;
  bool lValueMode = false;
  TChainState chainState = TChainState::csStart;
  TResource* found = nullptr;
  int pass = 1;
  std::string foundName;
  const char* sourceStart = nullptr;
  int32_t stmtPos = 0;
  std::vector<int32_t>* breakList = nullptr;
  // When set, every name looked up in the resource tree and what it found (a snippet's compile).
  std::vector<TTreeLookup>* lookups = nullptr;
  TResource* ResolveInTree(std::string_view name);
};


}  // namespace mevok
