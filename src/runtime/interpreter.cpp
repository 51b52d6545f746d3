// The dispatch loop. The process's pc, sp, receiver slot, frame and step
// counter are kept in locals while a slice runs; SYNC_OUT writes them back to
// the process before every call that can run other script code or report
// (natives, instance creation, string creation, warnings) and when an error
// leaves the loop, so that Kill and Trace see an exact stack; SYNC_STEPS reads
// back the step count, the one thing such a call can change (Suspend, Halt).
// SYNCED(call) wraps a call in both; SYNCED_NESTED(call) also keeps the step
// allowance, for calls that run script code of their own.
#include "interpreter.h"

#include <algorithm>
#include <cstring>

#include "convert.h"
#include "elementlist.h"
#include "hashtable.h"
#include "errors.h"
#include "msg.h"
#include "names.h"
#include "opcodes.h"
#include "operators.h"
#include "process.h"
#include "class_record.h"
#include "string_body.h"

#if defined(__GNUC__)
#define MEVOK_COMPUTED_GOTO 1
#define LIKELY(x) __builtin_expect(!!(x), 1)
#define UNLIKELY(x) __builtin_expect(!!(x), 0)
#else
#define MEVOK_COMPUTED_GOTO 0
#define LIKELY(x) (x)
#define UNLIKELY(x) (x)
#endif

namespace mevok {

TInterpreterState::TInterpreterState()
    : stepAllowance(kStepBudget), dummyCell(*static_cast<TValue*>(LowAlloc(sizeof(TValue)))) {}

TValue* ResetDummy(const TValue& v) {
  MoveInto(gRuntime.interpreter.dummyCell, v);
  return &gRuntime.interpreter.dummyCell;
}

void EndSlice(TProcess* p) {
  p->sliceSteps -= p->stepsLeft;
  p->stepsLeft = 0;
}

void Suspend(TProcess* p) {
  p->yieldRequested = 1;
  EndSlice(p);
}

void Halt(TProcess* p) {
  MarkHalted(p);
  EndSlice(p);
}

void MarkHalted(TProcess* p) {
  p->halted = 1;
  ++gRuntime.interpreter.dropEpoch;
}

TTrace Trace(TProcess* p) {
  TTrace trace;
  // The innermost frame stands at the instruction being executed, whose own
  // position (a call, a division) is recorded at its very address.
  const uint8_t* address = p->pc ? p->pc + 1 : nullptr;
  for (TFrame* f = p->framePtr; f; f = f->Saved()) {
    const TCodeBlock* code = nullptr;
    if (TFunction* fn = f->Func()) {
      if (fn->IsScript()) code = static_cast<TNormalFunction*>(fn)->Code();
    } else if (f->ThisSlot()->tag == vtObject) {
      code = f->ThisSlot()->obj()->Class()->bodyCode.get();
    }
    std::string position;
    if (code && code->PointBefore(address, &position)) {
      TClassRecord* owner = code->owner;
      trace.push_back({owner ? owner->src : std::string(), position, owner ? owner->FullName() : std::string()});
    }
    address = FromRef<const uint8_t>(f->returnPc);
  }
  return trace;
}

void Warn(TProcess* p, const std::string& text) {
  if (text == gRuntime.interpreter.lastWarning) return;
  gRuntime.interpreter.lastWarning = text;
  ErrorReport(text, Trace(p), true);
}

namespace {

const std::string& NotInitializedOrNotObject(const TValue& v) {
  static const std::string notInit = " is not initialized.";
  static const std::string notObject = " is not Object.";
  return v.tag == vtUnset ? notInit : notObject;
}

// The text of a warning about a member of a non-object.
std::string NonObjectText(const TValue& v, const char* what, const std::string& name, const char* action) {
  // An unset field is named the way the other messages name a variable (its
  // text form as a value keeps its own shape).
  std::string subject = v.tag == vtUnset ? Msg("Variable") + NameOf(v.i) : TextOf(v);
  return subject + Msg(NotInitializedOrNotObject(v)) + Msg(what) + name + Msg(action);
}

// Reads of arguments are joined with their dereference, so a reference to an
// argument the caller did not pass is taken to assign to it: the value goes
// to the dummy cell and is lost. Said once per function, as a console line
// (an author's mistake, not an error of the game).
[[gnu::cold]] void NoteLostArgument(TProcess* p, TFrame* fp, uint32_t index) {
  TFunction* fn = fp->Func();
  if (!fn || !fn->IsScript()) return;
  auto* f = static_cast<TNormalFunction*>(fn);
  if (f->lostArgumentNoted || index >= f->argNames.size()) return;
  f->lostArgumentNoted = true;
  ConsolePrint("the value assigned to " + f->argNames[index] + " in " + f->GetName() +
                   " is lost: the caller did not pass it",
               Trace(p));
}

// Name of the field that an index-addressed access means, for messages.
std::string IndexedFieldName(TFrame* fp, TValue* self, uint32_t index) {
  TClassRecord* cls = nullptr;
  if (TFunction* fn = fp->Func()) cls = fn->owner;
  if (!cls && self->tag == vtObject) cls = self->obj()->Class();
  if (cls && index < static_cast<uint32_t>(cls->fieldNames.Count())) return cls->fieldNames.NameAt(index);
  return "#" + std::to_string(index);
}

// The variable a string literal is added to when the literal's next two
// instructions are `push a local or argument; Op_Add` and the variable holds
// a number or a String (whose text form needs no script code); else nullptr.
inline const TValue* LiteralConcatOperand(const uint8_t* next, TFrame* fp, TValue* self) {
  const uint32_t* w = reinterpret_cast<const uint32_t*>(next);
  const TValue* v;
  if (w[0] == Op_LocalValPtr_Deref)
    v = fp->Local(static_cast<int32_t>(w[1]));
  else if (w[0] == Op_ArgValPtr_Deref && w[1] < fp->argCount)
    v = self - (w[1] + 1);
  else
    return nullptr;
  if (w[3] != Op_Add) return nullptr;
  return v->tag == vtInt || v->tag == vtFloat || (v->tag == vtObject && IsString(v->obj())) ? v : nullptr;
}

// The variable that the instruction at `at` reads when it is a read of a
// local or of an argument the caller passed; else nullptr.
inline const TValue* VariableRead(const uint8_t* at, TFrame* fp, TValue* self) {
  const uint32_t* w = reinterpret_cast<const uint32_t*>(at);
  if (w[0] == Op_LocalValPtr_Deref) return fp->Local(static_cast<int32_t>(w[1]));
  if (w[0] == Op_ArgValPtr_Deref && w[1] < fp->argCount) return self - (w[1] + 1);
  return nullptr;
}

// The slot of field `index` of the object in v, or nullptr when v is not an
// object that has that field.
__attribute__((always_inline)) inline TValue* IndexedField(const TValue& v, uint32_t index) {
  if (v.tag != vtObject) return nullptr;
  TScriptObject* o = v.obj();
  if (index >= static_cast<uint32_t>(o->Class()->InstanceFieldCount())) return nullptr;
  return &o->Field(index);
}

// A script is about to write _dead or _p (or a field sharing its bit).
[[gnu::noinline, gnu::cold]] void NoteWatchedWrite() { ++gRuntime.interpreter.dropEpoch; }

// The same, for a field about to be written through the reference.
inline TValue* WritableIndexedField(const TValue& v, uint32_t index) {
  TValue* field = IndexedField(v, index);
  if (field && UNLIKELY(v.obj()->Class()->WatchedField(index))) NoteWatchedWrite();
  return field;
}

// The slot of the field named `nameId` of the object in v (inline cache in
// *cache), or the dummy cell after the matching warning.
TValue* NamedField(TProcess* p, const TValue& v, int32_t nameId, int32_t* cache) {
  if (v.tag == vtObject) {
    TScriptObject* o = v.obj();
    TClassRecord* c = o->Class();
    int i = c->LookupField(nameId, cache);
    if (i >= 0 && i < c->InstanceFieldCount()) return &o->Field(i);
    *cache = 0;
    Warn(p, Msg("Variable") + NameOf(nameId) + Msg(" is not defined."));
  } else if (v.tag != vtError) {
    Warn(p, NonObjectText(v, " Field", NameOf(nameId), " cannot be read."));
  }
  return ResetDummy(TValue::Error(0));
}

// Warning and stand-in for an index-addressed field of something that lacks it.
TValue* MissingIndexedField(TProcess* p, const TValue& v, TFrame* fp, TValue* self, uint32_t index) {
  std::string name = IndexedFieldName(fp, self, index);
  if (v.tag == vtObject)
    Warn(p, Msg("Variable") + name + Msg(" is not defined."));
  else if (v.tag != vtError)
    Warn(p, NonObjectText(v, " Field", name, " cannot be read."));
  return ResetDummy(TValue::Error(0));
}

// The function Op_DCall runs for method `nameId` on the receiver.
TNormalFunction* ResolveDCall(TProcess* p, const TValue& receiver, int32_t nameId, int32_t* cache) {
  TFunction* f = nullptr;
  if (receiver.tag == vtObject) {
    TClassRecord* c = receiver.obj()->Class();
    f = c->LookupMethod(nameId, cache);
    if (!f) {
      *cache = 0;
      std::string text = Msg("Method") + NameOf(nameId) + Msg(" is not defined.");
      Warn(p, text);
      int32_t hookCache = -1;
      f = c->LookupMethod(kNameErrorHook, &hookCache);
      if (!f) throw ERuntimeError(text);
    }
  } else {
    std::string text = NonObjectText(receiver, " Method", NameOf(nameId), " cannot be called.");
    if (receiver.tag != vtError) Warn(p, text);
    if (gRuntime.core.object) f = gRuntime.core.object->LookupMethod(kNameErrorHook, cache);
    if (!f) throw ERuntimeError(text);
  }
  if (!f->IsScript()) CannotInvoke(f);
  return static_cast<TNormalFunction*>(f);
}

// Retain of a value kept as its raw word: the word stays whole in a
// register (a value built from its halves in memory and read back whole
// stalls the read).
__attribute__((always_inline)) inline void RetainRaw(uint64_t raw) {
  TValue v;
  v.raw = raw;
  Retain(v);
}

// The same for the hash tables' get, put and remove; a key that is a reference (h.put(x++, v))
// is looked up and stored as its value.
template <class Argument>
__attribute__((always_inline)) inline bool TableAccessInPlace(TStorageAccess access, const TForwarder& fw,
                                                              const TValue& field, Argument argument, uint64_t& value) {
  TAbstractHashtable* table = HostAs<TAbstractHashtable>(field);
  if (!table) return false;
  if (access == TStorageAccess::TableRemove) {
    value = table->Remove(Stored(argument(*fw.argWords[0]))).raw;  // the table's reference moves here
    return true;
  }
  if (access == TStorageAccess::TableGet) {
    const TValue* v = table->Get(Stored(argument(*fw.argWords[0])));
    value = v ? v->raw : TValue::Null().raw;
  } else {
    table->Put(Stored(argument(*fw.argWords[0])), argument(*fw.argWords[1]));
    value = argument(*fw.returnArgWord).raw;
  }
  RetainRaw(value);
  return true;
}

// A forwarder's call of an Array native done on the element list itself, as
// the native and the method's return would do it: true with the method's
// result (counted) in value, as its raw word. Anything the native would refuse (an index that
// is no integer in range, a field that holds no list) is left to the native
// (false). The forwarder's shape fits its access (TForwarder::access).
template <class Argument>
__attribute__((always_inline)) inline bool ListAccessInPlace(TStorageAccess access, const TForwarder& fw,
                                                             const TValue& field, Argument argument, uint64_t& value) {
  if (access >= TStorageAccess::TableGet) return TableAccessInPlace(access, fw, field, argument, value);
  TElementList* list = HostAs<TElementList>(field);
  if (!list) return false;
  auto index = [&](int j) __attribute__((always_inline)) {
    const TValue& i = argument(*fw.argWords[j]);
    return i.tag == vtInt && list->InRange(i.i) ? i.i : -1;
  };
  switch (access) {
    case TStorageAccess::ListGet: {
      int i = index(0);
      if (i < 0) return false;
      value = list->At(i).raw;
      break;
    }
    case TStorageAccess::ListSize:
      value = TValue::Float(static_cast<float>(list->Size())).raw;
      break;
    case TStorageAccess::ListAdd:
      list->Add(argument(*fw.argWords[0]));
      value = argument(*fw.returnArgWord).raw;
      break;
    case TStorageAccess::ListSet: {
      int i = index(0);
      if (i < 0) return false;
      Assign(list->Cell(i), argument(*fw.argWords[1]));
      value = argument(*fw.returnArgWord).raw;
      break;
    }
    default: return false;
  }
  RetainRaw(value);
  return true;
}

// Runs a call of a forwarding method (see TForwarder) whose native is a leaf
// without building its frame: the native sees the result slot and arguments
// the method's own instructions would push, and the counts, the stack and the
// step count end as after its Op_Ret. Anything else, and a slice that would
// end inside the method, is left to the ordinary call (false), and so is a
// native that throws: being a leaf, it throws again there, from its frame.
// The argument copies handed to the native are borrowed, not counted, as the
// ordinary path's pushes and releases of them cancel out.
__attribute__((always_inline)) inline bool TryForward(TNormalFunction* f, TValue*& sp, uint32_t argc, int32_t& steps, TValue* pushLimit) {
  const TForwarder& fw = f->Forwarder();
  if (fw.state != TForwarder::Ready || steps < fw.steps) return false;
  TValue* receiver = sp + argc;
  TValue* field = IndexedField(*receiver, *fw.fieldWord);
  if (!field) return false;
  auto argument = [&](uint32_t k) __attribute__((always_inline)) { return k < argc ? receiver[-static_cast<int32_t>(k + 1)] : TValue::Null(); };
  TValue value;
  // Whether the native's result slot took the receiver slot's count.
  bool borrowed = false;
  // The native found at detection, still bound and still that access: its
  // shape was checked then.
  if (fw.access != TStorageAccess::None && *fw.nativeWord == fw.accessNative) {
    const TNativeFunction* native = FromRef<TNativeFunction>(fw.accessNative);
    uint64_t raw;
    if (native->leaf && native->access == fw.access && ListAccessInPlace(fw.access, fw, *field, argument, raw)) {
      value.raw = raw;
      goto returned;
    }
  }
  {
    TFunction* native = FromRef<TFunction>(*fw.nativeWord);
    if (!native || native->IsScript() || !static_cast<TNativeFunction*>(native)->leaf) return false;
    int32_t nativeArgc = fw.argCount + 1;
    TValue* result = sp - 1;
    if (result - nativeArgc < pushLimit) return false;
    // Op_PushThis: the result slot starts with the receiver. Where the receiver
    // slot's count is not the object's last, the copy takes that count rather
    // than one of its own (the slot is then not released below): the native
    // releasing its result slot cannot end the object.
    result[0] = *receiver;
    borrowed = receiver->obj()->refCount > 1;
    if (!borrowed) Retain(result[0]);
    result[-1] = *field;
    for (int j = 0; j < fw.argCount; ++j) result[-2 - j] = argument(*fw.argWords[j]);
    try {
      static_cast<TNativeFunction*>(native)->entry(result, nativeArgc, 0);
    } catch (const ERuntimeError&) {
      if (!borrowed) Release(result[0]);
      return false;
    } catch (...) {
      if (!borrowed) Release(result[0]);  // out of memory: the process ends, its counts stay right
      throw;
    }
    value = result[0];
    if (fw.returnsArg) {
      Release(value);  // Op_Pop of the native's result
      value = argument(*fw.returnArgWord);
      Retain(value);
    }
  }
returned:
  // Op_Ret: a returned reference is returned as its value.
  if (value.tag == vtRef) {
    value = *value.target();
    Retain(value);
  }
  for (int32_t i = static_cast<int32_t>(argc); i >= (borrowed ? 1 : 0); --i) {
    TValue v = receiver[-i];
    receiver[-i] = TValue::Null();
    Release(v);
  }
  receiver->raw = value.raw;
  sp = receiver;
  steps -= fw.steps;
  return true;
}

// Whether the receiver is an object whose class holds f in method slot
// `slot`: what a call site that remembers f checks before it enters f.
__attribute__((always_inline)) inline bool HoldsMethod(const TValue& receiver, uint32_t slot, const TNormalFunction* f) {
  if (receiver.tag != vtObject) return false;
  const std::vector<TFunction*>& methods = receiver.obj()->Class()->methods;
  return slot < methods.size() && methods[slot] == f;
}

// `a.get(i)`, `a.size()`, `t.get(k * 7)`, `a.add(x)` or `t.remove(k)` with the
// receiver in a local and the argument, if any, in a local or a passed
// argument, or an integer local with `+`, `-`, `*` or `%` and an integer
// constant: the pushes, the call at `call` and its forwarder's body at once,
// on the element list or table in place, and the Op_Pop of a call made as a
// statement; where the slice goes on. The variables keep their values all
// along (no such access changes a variable), so the counts that the pushes
// would take and the return would give back are not taken. nullptr when the
// call is anything else, or a slice or the stack has no room for all of it:
// then the instructions run one by one. `joined` is the number of
// instructions between the receiver's push and the call, `depth` the most
// slots they would push.
__attribute__((always_inline)) inline const uint8_t* FusedStorageCall(const uint8_t* call, const TValue& receiver,
                                                                      const TValue* arg, uint32_t argc, int32_t joined,
                                                                      int32_t depth, int32_t& steps, TValue*& sp,
                                                                      TValue* pushLimit) {
  const uint32_t* w = reinterpret_cast<const uint32_t*>(call);
  if (w[0] != Op_DCall || w[1] != argc) return nullptr;
  TNormalFunction* f = gRuntime.interpreter.callSites.At(call);
  if (!f || !HoldsMethod(receiver, w[3], f) || f->nameId != static_cast<int32_t>(w[2])) return nullptr;
  const TForwarder& fw = f->forwarder;
  TStorageAccess access = fw.access;  // None unless the forwarder is Ready
  if (access == TStorageAccess::None || access == TStorageAccess::ListSet || access == TStorageAccess::TablePut)
    return nullptr;
  if (steps - (joined + 1) < fw.steps || sp - depth < pushLimit || *fw.nativeWord != fw.accessNative) return nullptr;
  const TNativeFunction* native = FromRef<TNativeFunction>(fw.accessNative);
  if (!native->leaf || native->access != access) return nullptr;
  const TValue* field = IndexedField(receiver, *fw.fieldWord);
  if (!field) return nullptr;
  auto argument = [&](uint32_t k) __attribute__((always_inline)) { return k < argc ? *arg : TValue::Null(); };
  uint64_t raw;
  if (!ListAccessInPlace(access, fw, *field, argument, raw)) return nullptr;
  steps -= joined + 1 + fw.steps;
  const uint8_t* next = call + 16;
  TValue value;
  value.raw = raw;
  if (*reinterpret_cast<const uint32_t*>(next) == Op_Pop && steps >= 1) {
    --steps;
    Release(value);
    return next + 4;
  }
  (--sp)->raw = raw;  // counted by the access; no element or table value is a reference
  return next;
}

// Two code words read as one (the first in the low half).
inline uint64_t Words64(const uint8_t* at) {
  uint64_t w;
  std::memcpy(&w, at, sizeof w);
  return w;
}

// Whether comparison `op` (Op_GT ... Op_NEQ) holds for the integer difference
// d of its operands: three bits per comparison, for d < 0, d == 0 and d > 0.
inline bool CompareHolds(uint32_t op, int32_t d) {
  static_assert(Op_GTE == Op_GT + 1 && Op_LT == Op_GT + 2 && Op_LTE == Op_GT + 3 && Op_EQ == Op_GT + 4 &&
                Op_NEQ == Op_GT + 5);
  constexpr uint32_t kHolds = 0b100 | 0b110 << 3 | 0b001 << 6 | 0b011 << 9 | 0b010 << 12 | 0b101 << 15;
  uint32_t sign = static_cast<uint32_t>(d > 0) + static_cast<uint32_t>(d >= 0);
  return (kHolds >> (3 * (op - Op_GT) + sign)) & 1;
}

// Where a counting loop goes on after its test at `test`, when the test is
// `local OP bound` with its Op_JumpZero (an integer constant, or a local or
// argument holding a number, as the bound) and `local` holds i; nullptr for
// any other test, which then runs one instruction at a time. The words are
// read one instruction after another, so none is read past the code's end.
inline const uint8_t* CountingLoopTest(const uint8_t* test, uint32_t local, int32_t i, TFrame* fp, TValue* self) {
  auto word = [test](int n) {
    uint32_t w;
    std::memcpy(&w, test + 4 * n, sizeof w);
    return w;
  };
  if (word(0) != Op_LocalValPtr_Deref || word(1) != local) return nullptr;
  TValue bound;
  switch (word(3)) {
    case Op_Push:
      if (word(4) != vtInt) return nullptr;
      bound = TValue::Int(static_cast<int32_t>(word(5)));
      break;
    case Op_LocalValPtr_Deref: bound = *fp->Local(static_cast<int32_t>(word(4))); break;
    case Op_ArgValPtr_Deref:
      if (word(4) >= fp->argCount) return nullptr;
      bound = self[-static_cast<int32_t>(word(4) + 1)];
      break;
    default: return nullptr;
  }
  uint32_t op = word(6);
  if (op - Op_GT >= 6u || word(7) != Op_JumpZero) return nullptr;
  int32_t d;
  if (bound.tag == vtInt) {
    d = static_cast<int32_t>(static_cast<uint32_t>(i) - static_cast<uint32_t>(bound.i));
  } else if (bound.tag == vtFloat) {
    float f = static_cast<float>(i) - bound.f;
    if (f != f) return nullptr;  // NaN: the comparison's own rules
    d = (f > 0) - (f < 0);
  } else {
    return nullptr;
  }
  if (CompareHolds(op, d)) return test + 36;
  return test + 28 + static_cast<int32_t>(word(8));
}

[[noreturn]] void StackOverflow() { throw ERuntimeError(Msg("Stack Overflow.")); }

const std::string& ForInMessage() {
  static const std::string key = "\"Cannot apply \"\"for in ..\"\" to non-Array Value.\"";
  return key;
}

void Execute(TProcess* p);

}  // namespace

void Run(TProcess* p, int32_t budget) {
  if (!p->framePtr || p->halted || p->running) return;
  TProcess* previous = gRuntime.interpreter.currentProcess;
  // The dispatch loop finds its process as the current one, so the one of an
  // enclosing run must be back even when something unexpected unwinds this one.
  struct TRestoreCurrent {
    TProcess* previous;
    ~TRestoreCurrent() { gRuntime.interpreter.currentProcess = previous; }
  } restore{previous};
  gRuntime.interpreter.currentProcess = p;
  p->yieldRequested = 0;
  p->running = 1;
  int32_t d = budget <= 0 ? kStepBudget : budget;
  try {
    // The first slice needs no test: the flags were just checked and cleared
    // (reading them back at once would stall on the stores).
    do {
      p->stepsLeft = std::min(d, gRuntime.interpreter.stepAllowance);
      p->sliceSteps = p->stepsLeft;
      Execute(p);
      if (gRuntime.interpreter.stepAllowance < kStepBudget) gRuntime.interpreter.stepAllowance -= p->sliceSteps;
      d -= p->sliceSteps;
      if (gRuntime.interpreter.stepAllowance <= 0) {
        // No debugger takes over: the full allowance is restored.
        if (gRuntime.interpreter.stepAllowance <= 0) gRuntime.interpreter.stepAllowance = kStepBudget;
        if (gRuntime.interpreter.stepAllowance < kStepBudget) d = gRuntime.interpreter.stepAllowance;
      }
    } while (d > 0 && !p->yieldRequested && !p->halted);
    if (d <= 0 && gRuntime.interpreter.preemptReporting) {
      gRuntime.interpreter.preempted = true;
      TValue* self = p->thisSlot;
      if (self && self->tag == vtObject) gRuntime.interpreter.preemptedClass = self->obj()->Class()->name;
    }
  } catch (const std::exception& e) {
    // The error ends this process only; the caller never sees it.
    std::string message = e.what();
    gRuntime.interpreter.currentProcess = previous;
    p->running = 0;
    ErrorReport(message, Trace(p), true);
    p->exitStatus = 2;
    Kill(p);
  }
  gRuntime.interpreter.currentProcess = previous;
  p->running = 0;
  // A process that was told to end while it was running ends now.
  if (p->freeRequested)
    DestroyProcess(p);
  else if (p->killRequested)
    Kill(p);
}

namespace {

void Execute(TProcess* process) {
  const uint8_t* pc = process->pc;
  TValue* sp = process->sp;
  TFrame* fp = process->framePtr;
  int32_t steps = process->stepsLeft;
  // A push must leave sp above this slot.
  TValue* const pushLimit = process->StackLimit() + 1;
  // A call's new stack top must stay at or above this byte.
  const uint8_t* const callLimit = process->stackBlock + kStackReserve;
// The loop's registers go to pc, sp, fp and the step count. The process is
// the current one for the whole run (a nested run puts it back before it
// returns), and the receiver slot is in the frame record: both are read from
// there, as their own registers would be saved and reloaded around every call.
#define p (gRuntime.interpreter.currentProcess)
#define self (fp->ThisSlot())

#define W(n) (reinterpret_cast<const uint32_t*>(pc)[n])
#define WI(n) (reinterpret_cast<const int32_t*>(pc)[n])
#define CACHE(n) (reinterpret_cast<int32_t*>(const_cast<uint8_t*>(pc)) + (n))
#define SYNC_OUT()        \
  do {                    \
    p->pc = pc;           \
    p->sp = sp;           \
    p->thisSlot = self;   \
    p->framePtr = fp;     \
    p->stepsLeft = steps; \
  } while (0)
// After a call that may run other processes or report: only the step count
// can have changed (a process never runs nested inside itself, so its
// registers are the loop's own).
#define SYNC_STEPS() (steps = p->stepsLeft)
#define SYNCED(...) \
  do {              \
    SYNC_OUT();     \
    __VA_ARGS__;    \
    SYNC_STEPS();   \
  } while (0)
#define SYNCED_NESTED(...)       \
  do {                           \
    SYNC_OUT();                  \
    {                            \
      TKeepStepAllowance keep_;  \
      __VA_ARGS__;               \
    }                            \
    SYNC_STEPS();                \
  } while (0)
#define CHECK_PUSH(n) \
  if (UNLIKELY(sp - (n) < pushLimit)) StackOverflow()
#define PUSH(v) (*--sp = (v))

#if MEVOK_COMPUTED_GOTO
  // Indexed by the opcode word's low byte: every byte above 48 is invalid.
  // (Stored code is verified to hold opcodes 0-48 only.)
  static void* kLabels[256];
  if (UNLIKELY(!kLabels[0])) {
    static void* const kKnown[] = {
#define MEVOK_OPCODE_LABEL(name, no, len) &&L_##name,
        MEVOK_OPCODES(MEVOK_OPCODE_LABEL)
#undef MEVOK_OPCODE_LABEL
    };
    for (int i = 0; i < 256; ++i) kLabels[i] = i < kOpcodeCount ? kKnown[i] : &&L_Invalid;
  }
#define CASE(name) L_##name:
#define DISPATCH() goto* kLabels[W(0) & 0xFF]
#else
#define CASE(name) case name:
#define DISPATCH() goto dispatch
#endif
  // Each instruction ends here: the slice goes on while steps remain.
// (Counting down first and testing the sign is one instruction less than
// testing and then counting; steps is never negative between instructions.)
#define NEXT()                  \
  do {                          \
    if (LIKELY(--steps >= 0)) { \
      DISPATCH();               \
    }                           \
    steps = 0;                  \
    goto slice_end;             \
  } while (0)
#define ADVANCE(len) \
  do {               \
    pc += (len);     \
    NEXT();          \
  } while (0)
// For an instruction that ran the ones after it as well and has counted them
// and the next one: its own test of the count already made sure the next one
// is in the slice (where it is not, the instructions run one by one).
#define DISPATCH_AT(len) \
  do {                   \
    pc += (len);         \
    DISPATCH();          \
  } while (0)
// Whether the instruction at word n is an Op_Push of an integer (its opcode
// and tag words compared at once).
#define PUSH_INT_AT(n) (Words64(pc + 4 * (n)) == (static_cast<uint64_t>(vtInt) << 32 | Op_Push))

  try {
    --steps;
#if MEVOK_COMPUTED_GOTO
    DISPATCH();
#else
  dispatch:
    switch (std::min(W(0), static_cast<uint32_t>(kOpcodeCount))) {
#endif

    CASE(Op_Pop) {
      TValue v = *sp++;
      Release(v);
      ADVANCE(4);
    }
    CASE(Op_Push) {
      CHECK_PUSH(1);
      PUSH(TValue::Make(static_cast<uint8_t>(W(1)), W(2)));
      ADVANCE(12);
    }
    CASE(Op_PushString) {
      int32_t len = WI(1);
      const char* text = reinterpret_cast<const char*>(pc + 8);
      TScriptObject* o;
      std::string_view s(text, strnlen(text, static_cast<std::size_t>(len)));
      CHECK_PUSH(1);
      // "text" + a variable: the sum is made from both texts at once, without
      // a String of the literal's own that Op_Add would drop at once. The
      // three instructions still count; a slice that would end among them, or
      // a stack without room for both pushes, takes them one by one.
      if (const TValue* right = LiteralConcatOperand(pc + 8 + len, fp, self);
          right && steps >= 3 && sp - 2 >= pushLimit) {
        pc += 8 + len + 12;  // a failure is reported at the Op_Add
        {  // the text's scope closes before the dispatch jump (clang refuses a jump out of it)
          TTextOf tail(*right);
          SYNCED_NESTED(o = MakeString(s, tail.View()));
        }
        ++o->refCount;
        PUSH(TValue::Object(o));
        steps -= 3;
        DISPATCH_AT(4);
      }
      SYNCED_NESTED(o = MakeString(s));
      ++o->refCount;
      PUSH(TValue::Object(o));
      ADVANCE(8 + len);
    }
    CASE(Op_PushThis) {
      CHECK_PUSH(1);
      PUSH(*self);
      Retain(*sp);
      ADVANCE(4);
    }
    CASE(Op_SMemberValPtr) {
      TValue v = *sp;
      TValue* field = WritableIndexedField(v, W(1));
      if (UNLIKELY(!field)) {
        SYNCED(field = MissingIndexedField(p, v, fp, self, W(1)));
      }
      *sp = TValue::Ref(field);
      Release(v);
      ADVANCE(8);
    }
    CASE(Op_DMemberValPtr) {
      TValue v = *sp;
      TValue* field;
      SYNCED(field = NamedField(p, v, WI(1), CACHE(2)));
      if (UNLIKELY(WI(1) == kNameDeadFlag || WI(1) == kNameProcessHandle)) NoteWatchedWrite();
      *sp = TValue::Ref(field);
      Release(v);
      ADVANCE(12);
    }
    CASE(Op_LocalValPtr) {
      // `i++;` or `i += 2;` on an integer local: this instruction, an Op_Push
      // of an integer, Op_AddSubst and Op_Pop at once, when the slice and the
      // stack have room for all four; each still counts.
      if (PUSH_INT_AT(2) && Words64(pc + 20) == (static_cast<uint64_t>(Op_Pop) << 32 | Op_AddSubst) &&
          steps >= 4 && sp - 2 >= pushLimit) {
        TValue* local = fp->Local(WI(1));
        if (LIKELY(local->tag == vtInt)) {
          *local = TValue::Int(static_cast<int32_t>(static_cast<uint32_t>(local->i) + W(4)));
          // A counting loop's step: the jump back and the loop's test of this
          // local with its Op_JumpZero join it, nine instructions in all.
          if (W(7) == Op_Jump && steps >= 9) {
            if (const uint8_t* next = CountingLoopTest(pc + 28 + WI(8), W(1), local->i, fp, self)) {
              steps -= 9;
              pc = next;
              DISPATCH();
            }
          }
          steps -= 4;
          DISPATCH_AT(28);
        }
      }
      CHECK_PUSH(1);
      PUSH(TValue::Ref(fp->Local(WI(1))));
      ADVANCE(8);
    }
    CASE(Op_ArgValPtr) {
      CHECK_PUSH(1);
      if (W(1) < fp->argCount) {
        PUSH(TValue::Ref(self - (W(1) + 1)));
      } else {
        SYNCED(NoteLostArgument(p, fp, W(1)));
        PUSH(TValue::Ref(ResetDummy(TValue::Null())));
      }
      ADVANCE(8);
    }
    CASE(Op_PushThis_SMemberValPtr) {
      CHECK_PUSH(1);
      TValue* field = WritableIndexedField(*self, W(2));
      if (UNLIKELY(!field)) {
        SYNCED(field = MissingIndexedField(p, *self, fp, self, W(2)));
      }
      PUSH(TValue::Ref(field));
      ADVANCE(12);
    }
    CASE(Op_PushThis_SMemberValPtr_Deref) {
      CHECK_PUSH(1);
      TValue* field = IndexedField(*self, W(2));
      if (UNLIKELY(!field)) {
        SYNCED(field = MissingIndexedField(p, *self, fp, self, W(2)));
      }
      PUSH(*field);
      Retain(*sp);
      ADVANCE(16);
    }
    CASE(Op_DMemberValPtr_Deref) {
      TValue v = *sp;
      TValue* field;
      // Inline cache hit: one comparison.
      if (LIKELY(v.tag == vtObject)) {
        TScriptObject* o = v.obj();
        TClassRecord* c = o->Class();
        int32_t cached = *CACHE(2);
        if (LIKELY(cached >= 0 && cached < c->InstanceFieldCount() && c->fieldNames.IdAt(cached) == WI(1))) {
          *sp = o->Field(cached);
          Retain(*sp);
          Release(v);
          ADVANCE(16);
        }
      }
      SYNCED(field = NamedField(p, v, WI(1), CACHE(2)));
      *sp = *field;
      Retain(*sp);
      Release(v);
      ADVANCE(16);
    }
// `n - 1`, `a + b` or `if (n < 2)` on integer variables (this 12-byte
// instruction, an Op_Push of an integer or another variable's 12-byte read,
// Op_Add/Op_Sub or a comparison and Op_JumpZero) at once, when the slice and
// the stack have room for all of them; each still counts, and integers have
// no counts to keep. (The caller has seen the second operand: a miss costs a
// comparison or two.) Plain tests rather than a switch: a jump table would
// add a second indirect jump, shared by every such site.
#define INT_OPERAND_FUSION(value, operand)                                               \
  do {                                                                                   \
    if (steps >= 3 && sp - 2 >= pushLimit) {                                             \
      uint32_t a_ = static_cast<uint32_t>(value);                                        \
      uint32_t b_ = static_cast<uint32_t>(operand);                                      \
      uint32_t op_ = W(6);                                                               \
      int32_t d = static_cast<int32_t>(a_ - b_);                                         \
      if (op_ == Op_Sub) {                                                               \
        steps -= 3;                                                                      \
        PUSH(TValue::Int(d));                                                            \
        DISPATCH_AT(28);                                                                 \
      }                                                                                  \
      if (op_ == Op_Add) {                                                               \
        steps -= 3;                                                                      \
        PUSH(TValue::Int(static_cast<int32_t>(a_ + b_)));                                \
        DISPATCH_AT(28);                                                                 \
      }                                                                                  \
      if (op_ - Op_GT < 6u && W(7) == Op_JumpZero && steps >= 4) {                       \
        steps -= 4;                                                                      \
        if (op_ == Op_LT ? d < 0 : CompareHolds(op_, d)) DISPATCH_AT(24 + 12);           \
        DISPATCH_AT(28 + WI(8));                                                         \
      }                                                                                  \
      if (op_ == Op_Mul) {                                                               \
        steps -= 3;                                                                      \
        PUSH(TValue::Int(static_cast<int32_t>(a_ * b_)));                                \
        DISPATCH_AT(28);                                                                 \
      }                                                                                  \
      if (op_ == Op_Mod && static_cast<int32_t>(b_) > 0) {                               \
        steps -= 3;                                                                      \
        PUSH(TValue::Int(static_cast<int32_t>(a_) % static_cast<int32_t>(b_)));          \
        DISPATCH_AT(28);                                                                 \
      }                                                                                  \
    }                                                                                    \
  } while (0)
    CASE(Op_LocalValPtr_Deref) {
      if (PUSH_INT_AT(3)) {
        const TValue& v = *fp->Local(WI(1));
        if (v.tag == vtInt) INT_OPERAND_FUSION(v.i, W(5));
      } else if (const TValue* u = VariableRead(pc + 12, fp, self)) {
        const TValue& v = *fp->Local(WI(1));
        if (v.tag == vtInt && u->tag == vtInt) INT_OPERAND_FUSION(v.i, u->i);
        if (v.tag == vtObject) {
          if (const uint8_t* next = FusedStorageCall(pc + 24, v, u, 1, 1, 2, steps, sp, pushLimit)) {
            pc = next;
            NEXT();
          }
          // The argument an integer expression: `i * 7`, `i + 1`, `i % n` (n > 0).
          if (u->tag == vtInt && PUSH_INT_AT(6)) {
            uint32_t a = static_cast<uint32_t>(u->i), b = W(8), op = W(9);
            if (op == Op_Mul || op == Op_Add || op == Op_Sub || (op == Op_Mod && static_cast<int32_t>(b) > 0)) {
              int32_t n = static_cast<int32_t>(op == Op_Mul   ? a * b
                                               : op == Op_Add ? a + b
                                               : op == Op_Sub ? a - b
                                                              : static_cast<uint32_t>(static_cast<int32_t>(a) % static_cast<int32_t>(b)));
              // Made whole in a register: a key stored in halves would stall the table's 8-byte read of it.
              uint64_t raw = TValue::Int(n).raw;
              asm("" : "+r"(raw));
              TValue key;
              key.raw = raw;
              if (const uint8_t* next = FusedStorageCall(pc + 40, v, &key, 1, 3, 3, steps, sp, pushLimit)) {
                pc = next;
                NEXT();
              }
            }
          }
        }
      } else if (W(3) == Op_DCall) {
        if (const uint8_t* next = FusedStorageCall(pc + 12, *fp->Local(WI(1)), nullptr, 0, 0, 1, steps, sp, pushLimit)) {
          pc = next;
          NEXT();
        }
      }
      CHECK_PUSH(1);
      PUSH(*fp->Local(WI(1)));
      Retain(*sp);
      ADVANCE(12);
    }
    CASE(Op_ArgValPtr_Deref) {
      if (PUSH_INT_AT(3)) {
        if (W(1) < fp->argCount) {
          const TValue& v = self[-static_cast<int32_t>(W(1) + 1)];
          if (v.tag == vtInt) INT_OPERAND_FUSION(v.i, W(5));
        }
      } else if (const TValue* u = VariableRead(pc + 12, fp, self); u && W(1) < fp->argCount) {
        const TValue& v = self[-static_cast<int32_t>(W(1) + 1)];
        if (v.tag == vtInt && u->tag == vtInt) INT_OPERAND_FUSION(v.i, u->i);
      }
      CHECK_PUSH(1);
      if (W(1) < fp->argCount) {
        PUSH(self[-static_cast<int32_t>(W(1) + 1)]);
        Retain(*sp);
      } else {
        PUSH(TValue::Null());
      }
      ADVANCE(12);
    }
    CASE(Op_Push_Deref) {
      CHECK_PUSH(1);
      PUSH(*FromRef<TValue>(W(2)));
      Retain(*sp);
      ADVANCE(16);
    }

    // Calls. The frame record F lies 40 bytes below sp; the receiver slot is
    // above the arguments.
// Hides a value's course from the optimizer, so that it keeps a loop of
// stores as written instead of calling a library function for it.
#define OPAQUE(v) asm("" : "+r"(v))
#define PUSH_FRAME(fn, len)                                                             \
  do {                                                                                  \
    TNormalFunction* f_ = (fn);                                                         \
    uint32_t argc_ = W(1);                                                              \
    TFrame* F = reinterpret_cast<TFrame*>(reinterpret_cast<uint8_t*>(sp) - 40);         \
    int32_t m_ = f_->LocalCount();                                                      \
    TValue* newSp = &F->local0 - (m_ - 1);                                              \
    if (UNLIKELY(reinterpret_cast<const uint8_t*>(newSp) < callLimit)) StackOverflow(); \
    F->func = ToRef(f_);                                                                \
    F->returnPc = ToRef(pc + (len));                                                    \
    F->argCount = argc_;                                                                \
    F->thisSlot = ToRef(sp + argc_);                                                    \
    F->savedFrame = ToRef(fp);                                                          \
    for (TValue* local_ = newSp; local_ <= &F->local0; ++local_) {                      \
      *local_ = TValue::Null();                                                         \
      OPAQUE(local_); /* a few stores, not a call of memset */                          \
    }                                                                                   \
    sp = newSp;                                                                         \
    fp = F;                                                                             \
    pc = f_->CodeStart();                                                               \
    NEXT();                                                                             \
  } while (0)
// A method call: a forwarding method runs without its frame when it can.
// (A leaf never looks at the process; an exception syncs it on its way out.)
#define ENTER_FUNCTION(fn, len)                                                         \
  do {                                                                                  \
    TNormalFunction* callee_ = (fn);                                                    \
    if (callee_->forwarder.state != TForwarder::None &&                                 \
        TryForward(callee_, sp, W(1), steps, pushLimit)) {                              \
      /* A call made as a statement: its Op_Pop joins it and still counts. */          \
      if (W((len) / 4) == Op_Pop && steps >= 2) {                                       \
        steps -= 2;                                                                     \
        TValue result_ = *sp++;                                                         \
        Release(result_);                                                               \
        DISPATCH_AT((len) + 4);                                                         \
      }                                                                                 \
      ADVANCE(len);                                                                     \
    }                                                                                   \
    PUSH_FRAME(callee_, len);                                                           \
  } while (0)

// Makes the compiler read the operands and the stack again rather than keep
// what the fast path read (which would cost it registers or stores there).
#define FORGET_OPERANDS() asm("" : "+r"(pc), "+r"(sp), "+r"(fp))
    // A call whose callee is found at once and takes a frame is set up here;
    // everything else goes to the slow paths after the handlers, which start
    // over (nothing read here has to be kept across their calls).
    // A call whose site remembers its callee (TCallSiteCache) enters it here
    // when the receiver's class still holds that function in that slot and it
    // takes a frame; a remembered forwarder is run from its own path after
    // the handlers. Everything else goes to the slow paths, which start over
    // (nothing read here has to be kept across their calls) and remember the
    // callee for the next time.
    CASE(Op_DCall) {
      TNormalFunction* known = gRuntime.interpreter.callSites.At(pc);
      if (LIKELY(known && HoldsMethod(sp[W(1)], *CACHE(3), known) && known->nameId == WI(2))) {
        if (LIKELY(known->framedCall)) PUSH_FRAME(known, 16);
        goto dcall_known;
      }
      goto dcall_slow;
    }
    CASE(Op_SCall) {
      TNormalFunction* known = gRuntime.interpreter.callSites.At(pc);
      if (LIKELY(known && HoldsMethod(sp[W(1)], W(2), known))) {
        if (LIKELY(known->framedCall)) PUSH_FRAME(known, 12);
        goto scall_known;
      }
      goto scall_slow;
    }
    CASE(Op_SuperCall) {
      TFunction* fn = FromRef<TFunction>(W(2));
      if (UNLIKELY(!fn)) throw ERuntimeError(Msg("Method super.") + Msg(" is not found."));
      if (UNLIKELY(!fn->IsScript())) CannotInvoke(fn);
      ENTER_FUNCTION(static_cast<TNormalFunction*>(fn), 12);
    }
    CASE(Op_Constructor) {
      TClassRecord* cls = FromRef<TClassRecord>(W(2));
      TValue* receiver = sp + W(1);
      TFunction* ctor = cls->ConstructorOf();
      if (ctor && !ctor->IsScript()) CannotInvoke(ctor);
      TScriptObject* o;
      SYNCED_NESTED(o = cls->NewInstance());
      // The placeholder the caller pushed is overwritten, not released.
      *receiver = TValue::Object(o);
      ++o->refCount;
      if (!ctor) {
        // No constructor: the new instance is the value; the arguments go.
        while (sp < receiver) {
          TValue v = *sp;
          *sp++ = TValue::Null();
          Release(v);
        }
        ADVANCE(12);
      }
      PUSH_FRAME(static_cast<TNormalFunction*>(ctor), 12);
    }
    CASE(Op_NativeCall) {
      uint32_t argc = W(1);
      TFunction* fn = FromRef<TFunction>(W(2));
      if (UNLIKELY(!fn || fn->IsScript())) throw ERuntimeError(Msg("native Method is not implemented."));
      TValue* result = sp + argc;
      // The arguments stay on the stack, should the native fail.
      SYNCED(static_cast<TNativeFunction*>(fn)->entry(result, static_cast<int32_t>(argc), 0));
      sp = result;
      for (uint32_t i = 1; i <= argc; ++i) {
        TValue v = sp[-static_cast<int32_t>(i)];
        sp[-static_cast<int32_t>(i)] = TValue::Null();
        Release(v);
      }
      ADVANCE(12);
    }

    // Operators: integers take a fast path, everything else the value rules.
// Results are stored as whole values: a 4-byte store followed by the next
// instruction's 8-byte load of the slot would stall.
#define ARITH(name, op, fast)                         \
  CASE(name) {                                        \
    TValue& l = sp[1];                                \
    const TValue& r = sp[0];                          \
    if (LIKELY(l.tag == vtInt && r.tag == vtInt)) {   \
      uint32_t a = static_cast<uint32_t>(l.i);        \
      uint32_t b = static_cast<uint32_t>(r.i);        \
      l = TValue::Int(static_cast<int32_t>(fast));    \
    } else {                                          \
      SYNCED_NESTED(Arith(op, l, r));                 \
    }                                                 \
    ++sp;                                             \
    ADVANCE(4);                                       \
  }
    ARITH(Op_Add, TArithOp::Add, a + b)
    ARITH(Op_Sub, TArithOp::Sub, a - b)
    ARITH(Op_Mul, TArithOp::Mul, a * b)
    CASE(Op_Div) {
      TValue& l = sp[1];
      const TValue& r = sp[0];
      // Exact integer quotients stay integers; everything else takes the value rules.
      if (LIKELY(l.tag == vtInt && r.tag == vtInt && r.i > 0 && l.i % r.i == 0))
        l = TValue::Int(l.i / r.i);
      else
        Arith(TArithOp::Div, l, r);
      ++sp;
      ADVANCE(4);
    }
    CASE(Op_Mod) {
      TValue& l = sp[1];
      const TValue& r = sp[0];
      if (LIKELY(l.tag == vtInt && r.tag == vtInt && r.i > 0))
        l = TValue::Int(l.i % r.i);
      else
        Arith(TArithOp::Mod, l, r);
      ++sp;
      ADVANCE(4);
    }

// ToFloat of a value known to be an integer or a float.
#define NumberAsFloat(v) ((v).tag == vtInt ? static_cast<float>((v).i) : (v).f)
// Comparisons: numbers compare by their difference (integers with 32-bit
// wraparound), everything else by the value rules. When Op_JumpZero follows
// (a loop or if test) its jump is taken at once; it still counts as an
// instruction of its own.
// The outcome of a comparison whose difference is d (an integer or a float).
#define COMPARE_OUTCOME(test)                           \
  do {                                                  \
    if (LIKELY(W(1) == Op_JumpZero && steps >= 2)) {    \
      steps -= 2;                                       \
      sp += 2;                                          \
      if (test) DISPATCH_AT(4 + 8);                     \
      DISPATCH_AT(4 + WI(2));                           \
    }                                                   \
    l = TValue::Float((test) ? 1.0f : 0.0f);            \
    ++sp;                                               \
    ADVANCE(4);                                         \
  } while (0)
// Integers test their wrapped difference directly: as a float it has the same
// sign and is zero at the same time.
#define COMPARE(name, op, test)                                                                  \
  CASE(name) {                                                                                   \
    TValue& l = sp[1];                                                                           \
    const TValue& r = sp[0];                                                                     \
    if (LIKELY(l.tag == vtInt && r.tag == vtInt)) {                                              \
      int32_t d = static_cast<int32_t>(static_cast<uint32_t>(l.i) - static_cast<uint32_t>(r.i)); \
      COMPARE_OUTCOME(test);                                                                     \
    }                                                                                            \
    if ((l.tag == vtInt || l.tag == vtFloat) && (r.tag == vtInt || r.tag == vtFloat)) {          \
      float d = NumberAsFloat(l) - NumberAsFloat(r);                                             \
      COMPARE_OUTCOME(test);                                                                     \
    }                                                                                            \
    /* `x != null` on a number or nothing: neither side has a count or a text form to see. */    \
    if (r.tag == vtNull && (l.tag == vtInt || l.tag == vtFloat || l.tag == vtNull || l.tag == vtUnset)) { \
      int32_t d = l.tag == vtInt || l.tag == vtFloat;                                            \
      COMPARE_OUTCOME(test);                                                                     \
    }                                                                                            \
    CompareOp(op, l, r);                                                                         \
    ++sp;                                                                                        \
    ADVANCE(4);                                                                                  \
  }
    COMPARE(Op_GT, TCompareOp::GT, d > 0)
    COMPARE(Op_GTE, TCompareOp::GTE, d >= 0)
    COMPARE(Op_LT, TCompareOp::LT, d < 0)
    COMPARE(Op_LTE, TCompareOp::LTE, d <= 0)
    COMPARE(Op_EQ, TCompareOp::EQ, d == 0)
    COMPARE(Op_NEQ, TCompareOp::NEQ, d != 0)

    CASE(Op_And) { ADVANCE(4); }
    CASE(Op_Or) { ADVANCE(4); }
    CASE(Op_Is) {
      IsInstance(*sp, FromRef<TClassRecord>(W(1)));
      ADVANCE(8);
    }
    CASE(Op_Not) {
      LogicalNot(*sp);
      ADVANCE(4);
    }
    CASE(Op_Neg) {
      Negate(*sp);
      ADVANCE(4);
    }

    // Assignment: the second slot is a reference to the target cell.
    CASE(Op_Subst) {
      if (UNLIKELY(sp[0].tag == vtRef)) {
        sp[0] = *sp[0].target();
        Retain(sp[0]);  // the reference on the stack was not counted
      }
      TValue* target = sp[1].tag == vtRef ? sp[1].target() : &gRuntime.interpreter.dummyCell;
      uint64_t old = target->raw;
      target->raw = sp[0].raw;
      TValue released;
      released.raw = old;
      // An assignment statement (`x = e;`) pops the assigned value at once:
      // the copy it would retain and the Op_Pop that releases it cancel out.
      // The Op_Pop still counts as an instruction.
      if (LIKELY(W(1) == Op_Pop && steps >= 2)) {
        --steps;
        sp += 2;
        Release(released);
        --steps;
        DISPATCH_AT(8);
      }
      sp[1].raw = sp[0].raw;
      Retain(sp[1]);
      ++sp;
      Release(released);
      ADVANCE(4);
    }
    CASE(Op_AddSubst) {
      TValue* target = sp[1].tag == vtRef ? sp[1].target() : &gRuntime.interpreter.dummyCell;
      if (UNLIKELY(sp[0].tag == vtRef)) {
        sp[0] = *sp[0].target();
        Retain(sp[0]);
      }
      if (target->tag == vtInt && sp[0].tag == vtInt)
        *target = TValue::Int(static_cast<int32_t>(static_cast<uint32_t>(target->i) + static_cast<uint32_t>(sp[0].i)));
      else
        CompoundAdd(*target, sp[0]);
      // `i++;` or `x += e;` as a statement: the reference left on top is not
      // counted, so its Op_Pop (still counted as an instruction) is folded in.
      if (LIKELY(W(1) == Op_Pop && steps >= 2)) {
        steps -= 2;
        sp += 2;
        DISPATCH_AT(8);
      }
      ++sp;
      ADVANCE(4);
    }
    CASE(Op_SubSubst) {
      TValue* target = sp[1].tag == vtRef ? sp[1].target() : &gRuntime.interpreter.dummyCell;
      if (UNLIKELY(sp[0].tag == vtRef)) {
        sp[0] = *sp[0].target();
        Retain(sp[0]);
      }
      CompoundSub(*target, sp[0]);
      ++sp;
      ADVANCE(4);
    }
    CASE(Op_Deref) {
      if (LIKELY(sp->tag == vtRef)) {
        *sp = *sp->target();
        Retain(*sp);
      }
      ADVANCE(4);
    }

    // Jumps: offsets are relative to the jump instruction itself.
    CASE(Op_Jump) { ADVANCE(WI(1)); }
    CASE(Op_JumpZero) {
      TValue v = *sp++;
      bool truth = Truth(v);
      Release(v);
      // Two exits rather than one with a chosen length: the compiler would
      // otherwise keep the 8 in a register of its own for the whole loop.
      if (truth) ADVANCE(8);
      ADVANCE(WI(1));
    }
    CASE(Op_Jump_And) {
      if (!Truth(*sp)) ADVANCE(WI(1));
      TValue v = *sp++;
      Release(v);
      ADVANCE(8);
    }
    CASE(Op_Jump_Or) {
      if (Truth(*sp)) ADVANCE(WI(1));
      TValue v = *sp++;
      Release(v);
      ADVANCE(8);
    }

    CASE(Op_Ret) {
      // The result moves into the receiver slot; every other slot of the
      // frame is released (and cleared, so a failed release is not repeated).
      if (UNLIKELY(sp->tag == vtRef)) {
        // `return x++;` leaves a reference into this frame, which is about to
        // go: the result slot takes the value itself, counted.
        TValue value = *sp->target();
        Retain(value);
        *sp = value;
      }
      // Temporaries and locals bottom up, then the last argument first and
      // the receiver last (pointer walks: no index to sign-extend and scale).
      // A count that reaches zero takes a slow path, which comes back to go
      // on from the next slot.
      TScriptObject* dropped;
      TValue* next = sp + 1;
      TValue* receiver;
    ret_temporaries:
      for (; next <= &fp->local0; ++next) {
        uint64_t v = next->raw;
        next->raw = 0;
        if ((v & 0xFF) == vtObject) {
          dropped = FromRef<TScriptObject>(static_cast<uint32_t>(v >> 32));
          if (UNLIKELY(--dropped->refCount <= 0)) goto ret_temporary_dropped;
        }
      }
      next = fp->ThisSlot() - fp->argCount;
    ret_arguments:
      receiver = fp->ThisSlot();
      for (; next < receiver; ++next) {
        uint64_t v = next->raw;
        next->raw = 0;
        if ((v & 0xFF) == vtObject) {
          dropped = FromRef<TScriptObject>(static_cast<uint32_t>(v >> 32));
          if (UNLIKELY(--dropped->refCount <= 0)) goto ret_argument_dropped;
        }
      }
      // The receiver slot takes the result (kept as the raw word: a value
      // split into tag and payload in memory makes the final store stall),
      // then the receiver it held is released.
      {
        uint64_t v = receiver->raw;
        receiver->raw = sp->raw;
        if ((v & 0xFF) == vtObject) {
          dropped = FromRef<TScriptObject>(static_cast<uint32_t>(v >> 32));
          if (UNLIKELY(--dropped->refCount <= 0)) goto ret_receiver_dropped;
        }
      }
    ret_returned:
      sp = receiver;
      pc = FromRef<const uint8_t>(fp->returnPc);
      fp = fp->Saved();
      if (UNLIKELY(!fp)) {
        // The bottom frame is gone: the process ends with its result.
        p->resultSlot = sp;
        p->pc = pc;
        p->sp = sp;
        p->thisSlot = sp;
        p->framePtr = nullptr;
        p->stepsLeft = steps;
        Halt(p);
        return;
      }
      NEXT();
    ret_temporary_dropped:
      FORGET_OPERANDS();
      ++next;
      ReleasedToZeroOrBelow(dropped);
      goto ret_temporaries;
    ret_argument_dropped:
      FORGET_OPERANDS();
      ++next;
      ReleasedToZeroOrBelow(dropped);
      goto ret_arguments;
    ret_receiver_dropped:
      FORGET_OPERANDS();
      ReleasedToZeroOrBelow(dropped);
      receiver = fp->ThisSlot();
      goto ret_returned;
    }

    // for ... in: four slots, bottom to top: reference to the loop variable,
    // the Array, its element list, the index.
    CASE(Op_InitForIn) {
      TValue collection = *sp;
      if (!(collection.tag == vtObject && gRuntime.core.array && collection.obj()->Class()->IsSubclassOf(gRuntime.core.array)))
        throw ERuntimeError(Msg(ForInMessage()));
      CHECK_PUSH(2);
      TValue list = TValue::Null();
      int field = gRuntime.core.arrayListField;
      if (field >= 0 && field < collection.obj()->Class()->InstanceFieldCount()) list = collection.obj()->Field(field);
      PUSH(list);
      PUSH(TValue::Int(0));
      ADVANCE(4);
    }
    CASE(Op_DoForIn) {
      TElementList* list = HostAs<TElementList>(sp[1]);
      int32_t i = sp[0].i;
      if (list && i < list->Size() && sp[3].tag == vtRef) {
        Assign(*sp[3].target(), list->At(i));
        sp[0] = TValue::Int(i + 1);
        ADVANCE(8);
      }
      ADVANCE(WI(1));
    }
    CASE(Op_ClearForIn) {
      TValue collection = sp[2];
      TValue variable = sp[3];
      sp[2] = sp[3] = TValue::Null();
      sp += 4;
      Release(collection);
      Release(variable);
      ADVANCE(4);
    }
    CASE(Op_Point) {
      p->point[0] = W(1);
      p->point[1] = W(2);
      p->point[2] = W(3);
      ADVANCE(16);
    }
    CASE(Op_Halt) {
      SYNCED(Halt(p));
      goto slice_end;
    }
  dcall_slow: {
    FORGET_OPERANDS();
    TValue* receiver = sp + W(1);
    TNormalFunction* f;
    TFunction* cached = nullptr;
    if (LIKELY(receiver->tag == vtObject)) {
      TClassRecord* c = receiver->obj()->Class();
      int32_t slot = *CACHE(3);
      if (LIKELY(slot >= 0 && slot < static_cast<int32_t>(c->methods.size()) && c->methods[slot]->nameId == WI(2)))
        cached = c->methods[slot];
    }
    if (cached && cached->IsScript()) {
      f = static_cast<TNormalFunction*>(cached);
    } else {
      SYNCED(f = ResolveDCall(p, *receiver, WI(2), CACHE(3)));
    }
    gRuntime.interpreter.callSites.Remember(pc, f);
    ENTER_FUNCTION(f, 16);
  }
  dcall_known: {
    FORGET_OPERANDS();
    ENTER_FUNCTION(gRuntime.interpreter.callSites.At(pc), 16);
  }
  scall_slow: {
    FORGET_OPERANDS();
    TValue* receiver = sp + W(1);
    TFunction* fn = nullptr;
    if (receiver->tag == vtObject) {
      TClassRecord* c = receiver->obj()->Class();
      if (W(2) < c->methods.size()) fn = c->MethodAt(W(2));
    }
    if (UNLIKELY(!fn)) {
      // The slot was bound for an object of this class; anything else
      // cannot have it. Fall back to the by-name rules of Op_DCall.
      throw ERuntimeError(Msg("Method") + "#" + std::to_string(W(2)) + Msg(" is not defined."));
    }
    if (UNLIKELY(!fn->IsScript())) CannotInvoke(fn);
    gRuntime.interpreter.callSites.Remember(pc, static_cast<TNormalFunction*>(fn));
    ENTER_FUNCTION(static_cast<TNormalFunction*>(fn), 12);
  }
  scall_known: {
    FORGET_OPERANDS();
    ENTER_FUNCTION(gRuntime.interpreter.callSites.At(pc), 12);
  }
#if MEVOK_COMPUTED_GOTO
  L_Invalid:
#else
    default:
#endif
    throw ERuntimeError(Msg("Invalid Code"));
#if !MEVOK_COMPUTED_GOTO
    }
#endif
  slice_end:
    SYNC_OUT();
  } catch (...) {
    SYNC_OUT();
    throw;
  }
#undef p
#undef self
}

}  // namespace
}  // namespace mevok
