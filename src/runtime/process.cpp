/*
 * Lays out, marks and tears down the stacks that script code runs on. CreateProcess turns a method
 * name into a function and hands it to CreateProcessFor, which allocates the block and builds the
 * bottom frame at its high end. Kill and MarkStack share one walk over the slots and do nothing
 * once the stack is released. DestroyProcess kills first, since that walk reads the block it then
 * frees; a running process is just halted and flagged by both.
 */
#include "process.h"

#include <algorithm>

#include "collector.h"
#include "convert.h"
#include "errors.h"
#include "function.h"
#include "interpreter.h"
#include "msg.h"
#include "class_record.h"
#include "stats.h"

namespace mevok {


namespace {
// The stack must hold the bottom frame, its arguments and locals and the call
// reserve; sizes asked for by scripts are kept within these bounds.
constexpr int32_t kMaxStackSize = 64 << 20;

// Empties a stack slot at teardown.
void ClearSlot(TValue& slot) {
  // The slot is nulled before the release, so code reached from the release finds null here and
  // not a reference already given up.
  TValue v = slot;
  slot = TValue::Null();
  ReleaseQuietly(v);
}

// Walks every value slot of the process's stack: temporaries and locals of
// each frame, then its receiver and arguments, frame by frame to the bottom.
template <class Fn>
void WalkStack(TProcess* p, Fn&& visit) {
  TValue* pos = p->sp;
  for (TFrame* f = p->framePtr; f; f = f->Saved()) {
    // Stops at local 0, because the words above it in the frame record are not values. With no
    // locals and nothing pushed, sp is one slot above local 0 and the loop visits nothing.
    for (TValue* s = pos; s && s <= &f->local0; ++s) visit(*s);
    TValue* receiver = f->ThisSlot();
    visit(*receiver);
    for (uint32_t i = 1; i <= f->argCount; ++i) visit(receiver[-static_cast<int32_t>(i)]);
    pos = receiver + 1;
  }
  if (p->resultSlot) visit(*p->resultSlot);
}
}  // namespace

TProcess::TProcess() : THostObject(kKind) { ++gRuntime.stats.processes; }
TProcess::~TProcess() { --gRuntime.stats.processes; }

TProcess* CreateProcessFor(TScriptObject* o, TFunction* func, const std::vector<TValue>& args) {
  if (func && !func->IsScript()) CannotInvoke(func);
  auto* fn = static_cast<TNormalFunction*>(func);
  int32_t n = static_cast<int32_t>(args.size());
  int32_t m = fn ? fn->LocalCount() : 0;
  // Two arguments and 200 locals need 48 + 16 + 1600 + 100 + 64 = 1828 bytes, which beats a
  // default of 1024 and is then rounded up to 1832 to keep slots 8-byte aligned.
  int32_t needed = 48 + 8 * n + 8 * m + kStackReserve + 64;
  int32_t size = std::clamp(gRuntime.defaultStackSize, needed, kMaxStackSize);
  size = (size + 7) & ~7;

  if (gRuntime.stats.processes >= kMaxProcesses)
    throw ERuntimeError(Msg("Too many processes: the limit is ") + std::to_string(kMaxProcesses));
  auto* p = new TProcess();
  p->stackSize = size;
  p->stackBlock = static_cast<uint8_t*>(LowAlloc(size));
  ++gRuntime.stats.stacks;
  ++gRuntime.stats.blocks;

  // With size 1024 and two arguments the record starts at byte 960, the arguments sit at 1008 and
  // 1000, and the receiver at 1016.
  auto* F = reinterpret_cast<TFrame*>(p->stackBlock + size - 48 - 8 * n);
  TValue* receiver = reinterpret_cast<TValue*>(p->stackBlock + size - 8);
  F->func = ToRef(fn);
  F->argCount = static_cast<uint32_t>(n);
  F->thisSlot = ToRef(receiver);
  F->savedFrame = 0;
  F->returnPc = 0;
  *receiver = TValue::Object(o);
  // This count and the Retain calls below are given back when Kill empties the slots.
  ++o->refCount;
  p->thisSlot = receiver;
  for (int32_t i = 0; i < n; ++i) {
    receiver[-(i + 1)] = args[i];
    Retain(args[i]);
  }
  p->framePtr = F;
  if (!fn) {
    p->sp = &F->local0 + 1;
    const TCodeBlock* body = o->Class()->bodyCode.get();
    p->pc = body ? body->Start() : nullptr;
    // A class without body code has nothing to run.
    if (!body) MarkHalted(p);
  } else {
    for (int32_t i = 0; i < m; ++i) *F->Local(i) = TValue::Null();
    p->sp = &F->local0 - (m - 1);
    p->pc = fn->CodeStart();
    if (!p->pc) MarkHalted(p);
  }
  return p;
}

TProcess* CreateProcess(TScriptObject* o, const std::vector<TValue>& args, const std::string* methodName) {
  TFunction* f = nullptr;
  if (methodName) {
    TClassRecord* c = o->Class();
    // Both names are tested before the method lookup, so a plain method with either name is not
    // reached from here.
    if (SameName(*methodName, "constructor"))
      f = c->ConstructorOf();
    else if (SameName(*methodName, "destructor"))
      f = c->DestructorOf();
    else if (!(f = c->FindMethod(*methodName)))
      throw ERuntimeError(Msg("Method") + *methodName + Msg(" is undefined."));
  }
  return CreateProcessFor(o, f, args);
}

void Kill(TProcess* p) {
  if (p->released) return;
  Halt(p);
  if (p->running) {
    p->killRequested = 1;
    return;
  }
  WalkStack(p, ClearSlot);
  p->released = 1;
}

void MarkStack(TProcess* p) {
  if (p->released) return;
  WalkStack(p, [](TValue& v) { MarkValue(v); });
}

void DestroyProcess(TProcess* p) {
  if (p->running) {
    Halt(p);
    p->freeRequested = 1;
    return;
  }
  Kill(p);
  if (gRuntime.collector.rootProcess == p) gRuntime.collector.rootProcess = nullptr;
  LowFree(p->stackBlock, p->stackSize);
  --gRuntime.stats.stacks;
  --gRuntime.stats.blocks;
  delete p;
}

}  // namespace mevok
