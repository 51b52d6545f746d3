// TProcess: one cooperative thread of the virtual machine, with its own stack
// block. Frames live inside the stack block, which grows towards lower
// addresses:
//
//   high  receiver slot            <- thisSlot (last 8 bytes for the bottom frame)
//         argument 0 ... n-1       argument i at thisSlot - (i + 1)
//         frame record (40 bytes)  <- framePtr; its first 8 bytes are local 0
//         locals 1 ... m-1         local i at framePtr - i
//   low   expression temporaries   <- sp (top slot)
//
// Frame records hold 32-bit references (the stack is in the low heap).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hostobject.h"
#include "runtime_state.h"
#include "value.h"

namespace mevok {

class TFunction;

struct TFrame {
  TValue local0;
  uint32_t func;        // TFunction, or 0 for class body code
  uint32_t returnPc;    // where the caller resumes, 0 for the bottom frame
  uint32_t argCount;
  uint32_t thisSlot;    // the receiver slot of this frame
  uint32_t savedFrame;  // the caller's frame, 0 for the bottom frame
  // Unused, never written: it keeps the record at the 40 bytes that a call
  // takes from the stack, which decides how deep scripts can recurse.
  uint32_t spare[3];

  TFunction* Func() const { return FromRef<TFunction>(func); }
  TValue* ThisSlot() const { return FromRef<TValue>(thisSlot); }
  TFrame* Saved() const { return FromRef<TFrame>(savedFrame); }
  TValue* Local(int i) { return &local0 - i; }
};
static_assert(sizeof(TFrame) == 40, "a frame record is 40 bytes");

// Most instructions one Run grants per frame and per nested run.
constexpr int32_t kStepBudget = 123456;

// The most processes alive at once: creating one more stops the creating
// process with "Too many processes: the limit is 100000", so that a game that
// spawns without end stays playable.
constexpr int64_t kMaxProcesses = 100000;
// Room a call must leave between the new stack top and the stack block's start.
constexpr int32_t kStackReserve = 100;

class TProcess : public THostObject {
 public:
  static constexpr THostKind kKind = THostKind::Process;
  TProcess();
  ~TProcess() override;
  const char* TypeName() const override { return "TProcess"; }

  int32_t stackSize = 0;
  int32_t stepsLeft = 0;
  int32_t sliceSteps = 0;
  uint8_t yieldRequested = 0;
  uint8_t halted = 0;
  uint8_t released = 0;
  uint8_t exitStatus = 0;
  TFrame* framePtr = nullptr;
  TValue* sp = nullptr;
  TValue* thisSlot = nullptr;
  const uint8_t* pc = nullptr;
  uint8_t* stackBlock = nullptr;
  TValue* resultSlot = nullptr;
  uint32_t point[3] = {0, 0, 0};

  // Set while a Run of this process is on the host stack. Killing or freeing a
  // running process is deferred to the end of that run, so the interpreter
  // never works on a released stack.
  uint8_t running = 0;
  uint8_t killRequested = 0;
  uint8_t freeRequested = 0;

  TValue* StackEnd() const { return reinterpret_cast<TValue*>(stackBlock + stackSize); }
  TValue* StackLimit() const { return reinterpret_cast<TValue*>(stackBlock); }
};

// The stack size of processes created from now on is
// gRuntime.defaultStackSize (runtime_state.h).

// Creates a process on object o running `func` (nullptr: the class body) with
// the given arguments (retained).
TProcess* CreateProcessFor(TScriptObject* o, TFunction* func, const std::vector<TValue>& args = {});
// By name: none runs the class body; "constructor" / "destructor" take the
// class's own; otherwise the method of that name ("Method<name> is undefined.").
TProcess* CreateProcess(TScriptObject* o, const std::vector<TValue>& args, const std::string* methodName);
void Kill(TProcess* p);
void MarkStack(TProcess* p);
void DestroyProcess(TProcess* p);

}  // namespace mevok
