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
};


}  // namespace mevok
