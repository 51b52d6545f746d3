#include "object.h"

#include <algorithm>

#include "convert.h"
#include "errors.h"
#include "interpreter.h"
#include "msg.h"
#include "opcodes.h"
#include "process.h"
#include "report.h"
#include "class_record.h"
#include "stats.h"
#include "string_body.h"

namespace mevok {

namespace {
// Kept apart so that the common case, a count reaching 0, stays a short call.
[[noreturn]] __attribute__((noinline)) void CountBelowZero(TScriptObject* o) {
  o->refCount = -1;
  o->Class()->NoteReusable(o->poolIndex);
  throw ERuntimeError(TextOf(TValue::Object(o)) + Msg(":negative reference count "));
}
}  // namespace

void ReleasedToZeroOrBelow(TScriptObject* o) {
  if (o->refCount != 0) CountBelowZero(o);
  o->Class()->NoteReusable(o->poolIndex);
}

void ReleaseQuietlyToZero(const TValue& v) {
  try {
    Release(v);
  } catch (const ERuntimeError&) {
  }
}

namespace {
// The native a destructor of the shape `{ native(field); }` hands the field
// to, and the field; nullptr for any other destructor.
TNativeFunction* ForwardedNative(const TNormalFunction* fn, uint32_t* field) {
  const TCodeBlock* code = fn->Code();
  if (code->Length() < 4 * 11) return nullptr;
  const uint32_t* w = code->Code();
  // PushThis; PushThis_SMemberValPtr_Deref f; NativeCall 1 n; Pop; PushThis; Ret
  if (w[0] != Op_PushThis || w[1] != Op_PushThis_SMemberValPtr_Deref || w[5] != Op_NativeCall || w[6] != 1 ||
      w[8] != Op_Pop || w[9] != Op_PushThis || w[10] != Op_Ret)
    return nullptr;
  auto* native = FromRef<TFunction>(w[7]);
  if (!native || native->IsScript()) return nullptr;
  *field = w[3];
  return static_cast<TNativeFunction*>(native);
}

// The native and field the class's destructor d forwards to (nullptr for any
// other destructor), its code read once: every object of the class is
// destroyed through it.
TNativeFunction* ForwardedNativeOf(TClassRecord* c, TFunction* d, uint32_t* field) {
  if (!d->IsScript()) return nullptr;
  auto* fn = static_cast<TNormalFunction*>(d);
  const TCodeBlock* code = fn->Code();
  if (!code || fn->LocalCount() != 0) return nullptr;
  TClassRecord::TDestructorShape& shape = c->destructorShape;
  if (shape.code != code) {
    shape = {};
    shape.native = ForwardedNative(fn, &shape.field);
    shape.code = code;
  }
  *field = shape.field;
  return shape.native;
}

// Runs a destructor that only hands one of the object's fields to a native
// running no script code (a String's frees its body) without a process of
// its own; false, having changed nothing, for any other destructor.
bool CallForwardingDestructor(TScriptObject* o, TFunction* d) {
  uint32_t field = 0;
  TNativeFunction* native = ForwardedNativeOf(o->Class(), d, &field);
  if (!native || (!native->leaf && native->entry != NativeFreeBody)) return false;
  if (field >= static_cast<uint32_t>(o->Class()->InstanceFieldCount())) return false;
  if (native->entry == NativeFreeBody) {
    // It frees the body and leaves the result alone: nothing else to do.
    FreeStringBody(o->Field(static_cast<int>(field)));
    return true;
  }
  // The receiver slot (which takes the result) above the field's value, as
  // the method's own pushes leave them.
  TValue slots[2] = {o->Field(static_cast<int>(field)), TValue::Object(o)};
  ++o->refCount;
  try {
    native->entry(&slots[1], 1, 0);
  } catch (const ERuntimeError&) {
    // A leaf that throws has changed nothing: the process reports it.
    --o->refCount;
    return false;
  }
  // Without a result the slot still holds the object, whose block the caller
  // is about to note as free anyway.
  if (slots[1].SameBits(TValue::Object(o)))
    --o->refCount;
  else
    ReleaseQuietly(slots[1]);
  return true;
}
}  // namespace

namespace {
// The destructor, then the fields let go of what they hold.
void RunDestructorAndRelease(TScriptObject* o) {
  TClassRecord* c = o->Class();
  if (TFunction* d = c->DestructorOf(); d && !CallForwardingDestructor(o, d)) {
    TProcess* p = CreateProcessFor(o, d);
    {
      TKeepStepAllowance keep;
      Run(p, kStepBudget);
    }
    DestroyProcess(p);
  }
  int n = c->InstanceFieldCount();
  for (int i = 0; i < n; ++i) {
    try {
      TValue old = o->Field(i);
      o->Field(i) = TValue::Null();
      Release(old);
    } catch (const ERuntimeError&) {
      ConsolePrint("Decref failed at " + c->name + "." + c->fieldNames.NameAt(i));
      break;
    }
  }
}

void FreeBlock(TScriptObject* o, bool notePool) {
  if (o->refCount != -1) --gRuntime.stats.liveObjects;
  o->refCount = -1;
  o->markCount = 0;
  if (notePool) o->Class()->NoteReusable(o->poolIndex);
}

void Destroy(TScriptObject* o, bool notePool) {
  RunDestructorAndRelease(o);
  FreeBlock(o, notePool);
}

// A count no release during a teardown brings down to 0.
constexpr int32_t kDyingCount = 1 << 30;
}  // namespace

void DestroyObject(TScriptObject* o) { Destroy(o, true); }
void DestroyObjectForReuse(TScriptObject* o) { Destroy(o, false); }

void DestroyTogether(const std::vector<TScriptObject*>& objects) {
  for (TScriptObject* o : objects) o->refCount = kDyingCount;
  for (TScriptObject* o : objects) RunDestructorAndRelease(o);
  for (TScriptObject* o : objects) FreeBlock(o, true);
}

}  // namespace mevok
