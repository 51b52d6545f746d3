// The interpreter: runs the stack code of one process for a bounded number of
// instructions. Runs nest (a native that evaluates a snippet, a destructor, a
// child process run by native_exec); each saves and restores the current
// process.
#pragma once
#include <cstdint>
#include <string>

#include "call_site_cache.h"
#include "host_services.h"
#include "report.h"
#include "value.h"

namespace mevok {

class TProcess;

// The interpreter's process-wide state, in one record. Only the interpreter
// and the natives that end or inspect the running slice write it; tests
// reset it between cases. (No debugger runs in the player: an allowance used
// up is restored whole.)
struct TInterpreterState {
  TInterpreterState();
  // The process whose code runs now (nested runs save and restore it);
  // nullptr between runs.
  TProcess* currentProcess = nullptr;
  // Instructions granted before the debugger takes over; kStepBudget means no
  // debugging step count is in force. Runs nested in a call that the debugger
  // does not step through keep it (TKeepStepAllowance).
  int32_t stepAllowance;
  // The shared cell that stands in for missing members and arguments. It lives
  // in the low heap because references to it are 32-bit values; it holds a
  // counted reference like any cell, so overwriting it goes through ResetDummy.
  TValue& dummyCell;
  // Set when a run used its whole budget without suspending (a runaway
  // script); preemptedClass names the receiver's class. The frame loop clears
  // it every frame; snippet runs do not report it (preemptReporting false).
  bool preempted = false;
  std::string preemptedClass;
  bool preemptReporting = true;
  // The last warning shown: the same warning twice in a row is shown once.
  std::string lastWarning;
  // Bumped whenever an element of the frame's lists may have come to need
  // dropping: a process halted, a script wrote a field the kernel's halted and
  // isDead read (_p, _dead), or a class was recompiled. The drop passes skip a
  // list that was clean at the last bump (boot_natives.cpp).
  uint64_t dropEpoch = 1;
  // The callee each call site entered last (Op_SCall, Op_DCall).
  TCallSiteCache callSites;
};
extern TInterpreterState gInterpreter;

TValue* ResetDummy(const TValue& v);

// Keeps the step allowance across a nested run that is not the debugger's
// to count (a string's or instance's creation, an operator's script code, a
// destructor): the allowance is put back when the guard goes, even by an error.
class TKeepStepAllowance {
 public:
  TKeepStepAllowance() : saved_(gInterpreter.stepAllowance) {}
  ~TKeepStepAllowance() { gInterpreter.stepAllowance = saved_; }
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
