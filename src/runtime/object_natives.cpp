// The natives of classes.lang.Object that every object inherits: console
// output, process control, globals, reflection over classes and fields,
// reference counts, resources and key polling. The mathematical ones are in
// math_natives.cpp.
#include <array>
#include <string>

#include "collector.h"
#include "convert.h"
#include "interpreter.h"
#include "names.h"
#include "natives.h"
#include "process.h"
#include "report.h"
#include "resource.h"
#include "class_record.h"
#include "string_body.h"

namespace mevok {

namespace {

// The receiver object, or nullptr when the receiver is not an object.
TScriptObject* Self(TValue* result) { return result->tag == vtObject ? result->obj() : nullptr; }

// The class record a dotted name (or alias) resolves to, or nullptr.

// --- Console and processes ---------------------------------------------------

void NativePrint(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  ConsolePrint(TextArg(result, 1), gRuntime.interpreter.currentProcess ? Trace(gRuntime.interpreter.currentProcess) : TTrace{});
}

void NativeSuspend(TValue*, int32_t, int32_t) {
  if (gRuntime.interpreter.currentProcess) Suspend(gRuntime.interpreter.currentProcess);
}

void NativeCurrentProcess(TValue* result, int32_t, int32_t) {
  if (gRuntime.interpreter.currentProcess) MoveInto(*result, TValue::Native(gRuntime.interpreter.currentProcess));
}

void NativeCurrentFunc(TValue* result, int32_t, int32_t) {
  TProcess* p = gRuntime.interpreter.currentProcess;
  if (!p || !p->framePtr) return;
  if (TFunction* f = p->framePtr->Func()) SetString(result, f->GetName());
}

// The break point: no steps are left in this slice nor in the allowance. No
// debugger takes over, so the interpreter restores the allowance and, unlike
// a suspend, the process goes on in the same run.
void NativeBreakExec(TValue*, int32_t, int32_t) {
  gRuntime.interpreter.stepAllowance = 0;
  if (TProcess* p = gRuntime.interpreter.currentProcess) EndSlice(p);
}

// --- Globals -----------------------------------------------------------------

void NativeGetGlobal(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  TValue* cell = GlobalCell(TextArg(result, 1));
  Assign(*result, cell ? *cell : TValue::Int(0));
}

void NativeSetGlobal(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  SetGlobal(TextArg(result, 1), *NativeArg(result, 2));
}

// --- Classes and objects -----------------------------------------------------

void NativeGetClassName(TValue* result, int32_t, int32_t) {
  if (TScriptObject* o = Self(result)) SetString(result, o->Class()->name);
}

void NativeGetParentClassName(TValue* result, int32_t, int32_t) {
  if (TScriptObject* o = Self(result)) {
    TClassRecord* super = o->Class()->superclass;
    SetString(result, super ? super->name : std::string());
  }
}

void NativeNewInstance(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  TClassRecord* c = ClassNamed(TextArg(result, 1));
  if (c)
    Assign(*result, TValue::Object(c->NewInstance()));
  else
    MoveInto(*result, TValue::Int(0));
}

void NativeIs(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  TScriptObject* o = Self(result);
  if (!o) return;
  auto* d = dynamic_cast<TClassRecord*>(HostArg<TResource>(result, 1));
  MoveInto(*result, TValue::Int(d && o->Class()->IsSubclassOf(d) ? 1 : 0));
}

void NativeObjHandle(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  const TValue& v = *NativeArg(result, 1);
  MoveInto(*result, TValue::Int(v.tag == vtObject ? static_cast<int32_t>(v.obj()->Handle()) : 0));
}

// Finds the live object with a given handle among the pools of every class
// record, so that a made-up number is never taken for an address.
TScriptObject* LiveObjectWithHandle(uint32_t handle) {
  for (TClassRecord* c : AllClassRecords())
    for (TScriptObject* o : c->pool)
      if (o->Handle() == handle && o->refCount >= 0) return o;
  return nullptr;
}

void NativeRefCount(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  TScriptObject* o = LiveObjectWithHandle(static_cast<uint32_t>(IntArg(result, 1)));
  MoveInto(*result, TValue::Int(o ? o->refCount : -1));
}

void NativeGcMark(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  MarkValue(*NativeArg(result, 1));
}

void NativeClearAllValues(TValue* result, int32_t, int32_t) {
  TScriptObject* o = Self(result);
  if (!o) return;
  // The receiver slot keeps o counted while its fields are released.
  int n = o->Class()->InstanceFieldCount();
  for (int i = 0; i < n; ++i) MoveInto(o->Field(i), TValue::Int(0));
}

void NativeErrorValue(TValue* result, int32_t, int32_t) { MoveInto(*result, TValue::Error(0)); }

// Every user of a vtNative value checks it with HostAs/HostOf, so any integer
// may become one.
void NativeTObject(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  MoveInto(*result, TValue::Make(vtNative, static_cast<uint32_t>(IntArg(result, 1))));
}

void NativeNothing(TValue*, int32_t, int32_t) {}

// --- Fields by index -----------------------------------------------------------

// Field i of the receiver, or nullptr when there is no such field.
TValue* FieldAt(TValue* result, int32_t i) {
  TScriptObject* o = Self(result);
  if (!o || i < 0 || i >= o->Class()->InstanceFieldCount()) return nullptr;
  return &o->Field(i);
}

void NativeGetValueCount(TValue* result, int32_t, int32_t) {
  if (TScriptObject* o = Self(result)) MoveInto(*result, TValue::Int(o->Class()->InstanceFieldCount()));
}

void NativeGetValueName(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  TScriptObject* o = Self(result);
  if (!o) return;
  int32_t i = IntArg(result, 1);
  bool inside = i >= 0 && i < o->Class()->InstanceFieldCount();
  SetString(result, inside ? o->Class()->fieldNames.NameAt(i) : std::string());
}

void NativeGetValueIndex(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  TScriptObject* o = Self(result);
  if (!o) return;
  std::string name = TextArg(result, 1);
  const TNameList& fields = o->Class()->fieldNames;
  int index = -1;
  for (int i = 0; i < fields.Count() && index < 0; ++i)
    if (SameName(fields.NameAt(i), name)) index = i;
  MoveInto(*result, TValue::Int(index));
}

void NativeGetValueByIndex(TValue* result, int32_t argc, int32_t) {
  if (argc < 1 || !Self(result)) return;
  TValue* field = FieldAt(result, IntArg(result, 1));
  Assign(*result, field ? *field : TValue::Null());
}

void NativeSetValueByIndex(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  if (TValue* field = FieldAt(result, IntArg(result, 1))) Assign(*field, *NativeArg(result, 2));
}

// --- Resources ---------------------------------------------------------------

TResource* ResourceNamed(const TValue& v) { return gRuntime.tree.root ? gRuntime.tree.root->Resolve(TextOf(v)) : nullptr; }

void NativeInitResource(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  int32_t ok = 1;
  if (TResource* r = ResourceNamed(*NativeArg(result, 1))) {
    try {
      r->Initialize();
    } catch (const std::exception&) {
      // Initialization has reported its failure; the caller gets 0.
      ok = 0;
    }
  }
  MoveInto(*result, TValue::Int(ok));
}

void NativeGetResource(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  TResource* r = ResourceNamed(*NativeArg(result, 1));
  if (!r) {
    MoveInto(*result, TValue::Int(0));
    return;
  }
  TValue* cell = gRuntime.host.scriptObject ? gRuntime.host.scriptObject(r) : &r->scriptObj;
  Assign(*result, cell ? *cell : TValue::Null());
}

// --- Keys ----------------------------------------------------------------------

// Hold counters and polls are gRuntime.keys (runtime_state.h).

void NativeGetKey(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) {
    gRuntime.keys.polled.fill(false);
    return;
  }
  if (gRuntime.host.appActive && !gRuntime.host.appActive()) {
    MoveInto(*result, TValue::Int(0));
    return;
  }
  int32_t code = TruncToInt(FloatArg(result, 1));
  int key = code < 0 || code > 255 ? 0 : code;
  if (!gRuntime.keys.polled[key] || (gRuntime.host.designMode && gRuntime.host.designMode())) {
    // A press since the last frame starts the count again, even when the key
    // is already up (tapped within one frame).
    bool pressed = gRuntime.host.keyPressed && gRuntime.host.keyPressed(key);
    bool down = gRuntime.host.keyDown && gRuntime.host.keyDown(key);
    gRuntime.keys.held[key] = pressed ? 1 : down ? gRuntime.keys.held[key] + 1 : 0;
    gRuntime.keys.polled[key] = true;
  }
  MoveInto(*result, TValue::Int(gRuntime.keys.held[key]));
}

void NativeRefresh(TValue*, int32_t, int32_t) {
  if (gRuntime.host.soundRefresh) gRuntime.host.soundRefresh();
}

}  // namespace

constexpr TNativeBinding kObjectBindings[] = {
    {"print", NativePrint}, {"suspend", NativeSuspend}, {"currentProcess", NativeCurrentProcess},
    {"currentFunc", NativeCurrentFunc}, {"getGlobal", NativeGetGlobal}, {"setGlobal", NativeSetGlobal},
    {"_getClassName", NativeGetClassName}, {"_getParentClassName", NativeGetParentClassName},
    {"_newInstance", NativeNewInstance}, {"native_is", NativeIs}, {"_n_objhandle", NativeObjHandle},
    {"_n_refcount", NativeRefCount}, {"native_gc_mark", NativeGcMark},
    {"_n_clearAllValues", NativeClearAllValues}, {"_n_errorValue", NativeErrorValue},
    {"TObject", NativeTObject}, {"breakExec", NativeBreakExec}, {"_n_refresh", NativeRefresh},
    {"_inspect", NativeNothing}, {"_dynamicInspect", NativeNothing},
    {"_n_getValueCount", NativeGetValueCount}, {"_n_getValueName", NativeGetValueName},
    {"_n_getValueIndex", NativeGetValueIndex}, {"_n_getValueByIndex", NativeGetValueByIndex},
    {"_n_setValueByIndex", NativeSetValueByIndex}, {"_n_initResource", NativeInitResource},
    {"_n_getResource", NativeGetResource}, {"setMapPat", NativeNothing}, {"getkey", NativeGetKey}};

const TNativeTable kObjectNatives = {"classes.lang.Object", kObjectBindings};

}  // namespace mevok
