// The compile context shared by the syntax-tree classes while one class text
// is compiled, and the compile error they raise.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "compile_error.h"

namespace mevok {

class TCodeWriter;
class TResource;
class TClassRecord;
class TFunction;
class TNormalFunction;

enum class TChainState { csValue, csStart, csSuper, csThis, csResource };

class TContext {
 public:
  TCodeWriter* Writer = nullptr;
  TResource* RootResource = nullptr;
  TClassRecord* CurClass = nullptr;
  TNormalFunction* CurFunc = nullptr;
  bool LValueMode = false;
  TChainState ChainState = TChainState::csStart;
  TResource* Found = nullptr;
  int Pass = 1;
  std::string FoundName;
  const char* SourceStart = nullptr;
  int32_t StmtPos = 0;
  std::vector<int32_t>* BreakList = nullptr;
};


}  // namespace mevok
