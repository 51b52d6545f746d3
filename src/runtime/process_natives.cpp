// The natives of classes.lang.Process: a script's handle on a process of its
// own, which it starts, runs one slice of, suspends and ends.
#include "convert.h"
#include "interpreter.h"
#include "natives.h"
#include "process.h"

namespace mevok {

// classes.lang.Process natives. arg1 is the process (a vtNative value), except
// for native_init.
namespace {

TProcess* ProcessArg(TValue* result, int32_t argc) { return argc >= 1 ? HostArg<TProcess>(result, 1) : nullptr; }

void NativeInit(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  TValue* target = NativeArg(result, 1);
  if (target->tag != vtObject) return;
  std::string name;
  if (argc >= 2) name = TextArg(result, 2);
  TProcess* p = CreateProcess(target->obj(), {}, name.empty() ? nullptr : &name);
  MoveInto(*result, TValue::Native(p));
}

void NativeExec(TValue* result, int32_t argc, int32_t) {
  if (TProcess* p = ProcessArg(result, argc)) Run(p, kStepBudget);
}

void NativeSuspend(TValue* result, int32_t argc, int32_t) {
  if (TProcess* p = ProcessArg(result, argc)) Suspend(p);
}

void NativeHalted(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  TProcess* p = ProcessArg(result, argc);
  MoveInto(*result, TValue::Float(!p || p->halted ? 1.0f : 0.0f));
}

void NativeKill(TValue* result, int32_t argc, int32_t) {
  if (TProcess* p = ProcessArg(result, argc)) Kill(p);
}

void NativeFree(TValue* result, int32_t argc, int32_t) {
  if (TProcess* p = ProcessArg(result, argc)) DestroyProcess(p);
}

void NativeProcMark(TValue* result, int32_t argc, int32_t) {
  if (TProcess* p = ProcessArg(result, argc)) MarkStack(p);
}

}  // namespace

// Process: start, run a slice, suspend, test, end, free, and mark for the collector.
constexpr TNativeBinding kProcessBindings[] = {
    {"native_init", NativeInit}, {"native_exec", NativeExec}, {"native_suspend", NativeSuspend},
    {"native_halted", NativeHalted}, {"native_kill", NativeKill}, {"native_free", NativeFree},
    {"native_proc_mark", NativeProcMark}};

const TNativeTable kProcessNatives = {"classes.lang.Process", kProcessBindings};

}  // namespace mevok
