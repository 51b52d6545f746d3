// The interpreter: runs the stack code of one process for a bounded number of
// instructions. Runs nest (a native that evaluates a snippet, a destructor, a
// child process run by native_exec); each saves and restores the current
// process.
#pragma once
#include <cstdint>
#include <string>

#include "host_services.h"
#include "report.h"
#include "runtime_state.h"
#include "value.h"

namespace mevok {

class TProcess;


TValue* ResetDummy(const TValue& v);

// Keeps the step allowance across a nested run that is not the debugger's
// to count (a string's or instance's creation, an operator's script code, a
// destructor): the allowance is put back when the guard goes, even by an error.
class TKeepStepAllowance {
 public:
  TKeepStepAllowance() : saved_(gRuntime.interpreter.stepAllowance) {}
  ~TKeepStepAllowance() { gRuntime.interpreter.stepAllowance = saved_; }
  TKeepStepAllowance(const TKeepStepAllowance&) = delete;
  TKeepStepAllowance& operator=(const TKeepStepAllowance&) = delete;

 private:
  int32_t saved_;
};

void Run(TProcess* p, int32_t budget);
// Ends the current slice of p: the steps it has left are not spent.
void EndSlice(TProcess* p);
void Suspend(TProcess* p);
void Halt(TProcess* p);
// Sets the halted flag (and bumps the drop epoch) without ending a slice.
void MarkHalted(TProcess* p);
void Warn(TProcess* p, const std::string& text);
TTrace Trace(TProcess* p);

}  // namespace mevok
