// The interpreter: runs the stack code of one process for a bounded number of
// instructions. Runs nest (a native that evaluates a snippet, a destructor, a
// child process run by native_exec); each saves and restores the current
// process.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "report.h"
#include "value.h"

namespace mevok {

class TProcess;

extern TProcess* gCurrentProcess;
// Instructions granted before the debugger takes over; kStepBudget means no
// debugging step count is in force.
extern int32_t gStepAllowance;
// The shared cell that stands in for missing members and arguments. It lives
// in the low heap because references to it are 32-bit values; it holds a
// counted reference like any cell, so overwriting it goes through ResetDummy.
extern TValue& gDummyCell;
TValue* ResetDummy(const TValue& v);
extern bool gPreempted;
extern std::string gPreemptedClass;
extern bool gPreemptReporting;
extern std::string gLastWarning;
// Called when the step allowance is used up; returns once it is positive again.
// The default (no debugger) restores the full allowance.
extern std::function<void()> gDebuggerWait;

void Run(TProcess* p, int32_t budget);
// Ends the current slice of p: the steps it has left are not spent.
void EndSlice(TProcess* p);
void Suspend(TProcess* p);
void Halt(TProcess* p);
void Warn(TProcess* p, const std::string& text);
TTrace Trace(TProcess* p);

}  // namespace mevok
