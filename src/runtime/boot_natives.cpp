// A frame of the game loop, done here rather than in script so that it costs
// the root process a few instructions whatever the number of objects. Each
// native does what the kernel's script loop did, element by element:
//
//   for (p in procs) p.exec();
//   from the last to the first: if (p.halted()) { procs.delete(i); p.free(); }
//   from the last to the first: if (c.isDead()) chars.delete(i);
//
// Processes and objects of the kernel's own classes take a direct path; an
// element whose class brings its own exec, halted, free or isDead has that
// method run in a process of its own, and a value that is no object gets the
// warning the call would have given.
#include "boot_natives.h"

#include <string>
#include <vector>

#include "class_record.h"
#include "convert.h"
#include "elementlist.h"
#include "errors.h"
#include "interpreter.h"
#include "msg.h"
#include "names.h"
#include "natives.h"
#include "process.h"

namespace mevok {

namespace {

struct TKernelMethods {
  int32_t exec = Intern("exec");
  int32_t halted = Intern("halted");
  int32_t free = Intern("free");
  int32_t isDead = Intern("isDead");
  int32_t processField = Intern("_p");
  int32_t deadField = Intern("_dead");
};

const TKernelMethods& Names() {
  static const TKernelMethods names;
  return names;
}

TFunction* MethodOf(TClassRecord* c, int32_t nameId) {
  int32_t cache = -1;
  return c ? c->LookupMethod(nameId, &cache) : nullptr;
}

// The element list of an Array argument, or nullptr.
TElementList* ArrayList(const TValue& v) {
  const TValue& a = Stored(v);
  if (a.tag != vtObject || !gCore.array || gCore.arrayListField < 0) return nullptr;
  TScriptObject* o = a.obj();
  if (!o->Class()->IsSubclassOf(gCore.array) || gCore.arrayListField >= o->Class()->InstanceFieldCount())
    return nullptr;
  return HostAs<TElementList>(o->Field(gCore.arrayListField));
}

// Holds a counted reference for as long as a nested run might drop the last
// other one.
class THeld {
 public:
  explicit THeld(const TValue& v) : v_(v) { Retain(v_); }
  ~THeld() { ReleaseQuietly(v_); }
  THeld(const THeld&) = delete;
  THeld& operator=(const THeld&) = delete;
  const TValue& Value() const { return v_; }

 private:
  TValue v_;
};

// Calls method `nameId` without arguments on v as the script call would, in a
// process of its own, and answers its result (retained). A missing method or a
// receiver that is no object warns as the call does and answers an error value.
TValue CallMethod(const TValue& v, int32_t nameId) {
  const std::string& name = NameOf(nameId);
  if (v.tag != vtObject) {
    if (v.tag != vtError) {
      const char* why = v.tag == vtUnset ? " is not initialized." : " is not Object.";
      Warn(gInterpreter.currentProcess, TextOf(v) + Msg(why) + Msg(" Method") + name + Msg(" cannot be called."));
    }
    return TValue::Error(0);
  }
  TScriptObject* o = v.obj();
  TFunction* f = MethodOf(o->Class(), nameId);
  if (!f) {
    Warn(gInterpreter.currentProcess, Msg("Method") + name + Msg(" is not defined."));
    f = MethodOf(o->Class(), kNameErrorHook);
    if (!f) throw ERuntimeError(Msg("Method") + name + Msg(" is not defined."));
  }
  TProcess* p = CreateProcessFor(o, f);
  Run(p, kStepBudget);
  TValue result = TValue::Null();
  if (p->resultSlot) {
    result = *p->resultSlot;
    Retain(result);
  }
  DestroyProcess(p);
  return result;
}

bool CallTest(const TValue& v, int32_t nameId) {
  TValue r = CallMethod(v, nameId);
  bool yes = Truth(r);
  Release(r);
  return yes;
}

// Whether objects of a class are the kernel's Process, exec, halted and free
// untouched, so that their host process in _p can be run and tested directly.
// The answer for the last class asked is kept for one pass over the list ($procs
// holds one class); classes may be recompiled between frames.
class TProcessKind {
 public:
  TProcessKind() : kernel_(ClassNamed("classes.lang.Process")) {}
  TProcess* Direct(const TValue& v) {
    if (v.tag != vtObject) return nullptr;
    TScriptObject* o = v.obj();
    TClassRecord* c = o->Class();
    if (c != lastClass_) Decide(c);
    if (field_ < 0) return nullptr;
    return HostAs<TProcess>(o->Field(field_));
  }
  bool IsDirect(const TValue& v) {
    if (v.tag != vtObject) return false;
    if (v.obj()->Class() != lastClass_) Decide(v.obj()->Class());
    return field_ >= 0;
  }
  int Field() const { return field_; }

 private:
  void Decide(TClassRecord* c) {
    lastClass_ = c;
    field_ = -1;
    if (!kernel_ || !c->IsSubclassOf(kernel_)) return;
    const TKernelMethods& n = Names();
    for (int32_t m : {n.exec, n.halted, n.free})
      if (MethodOf(c, m) != MethodOf(kernel_, m)) return;
    int32_t cache = -1;
    int i = c->LookupField(n.processField, &cache);
    if (i >= 0 && i < c->InstanceFieldCount()) field_ = i;
  }
  TClassRecord* kernel_;
  TClassRecord* lastClass_ = nullptr;
  int field_ = -1;
};

// _n_execAll(procs): every process in turn; the length is read again after
// each, so processes appended during the frame run in it.
void NativeExecAll(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  TElementList* list = ArrayList(*NativeArg(result, 1));
  if (!list) throw ERuntimeError(Msg("\"Cannot apply \"\"for in ..\"\" to non-Array Value.\""));
  TProcessKind kind;
  for (int i = 0; i < list->Size(); ++i) {
    THeld element(list->At(i));
    if (kind.IsDirect(element.Value())) {
      if (TProcess* p = kind.Direct(element.Value())) Run(p, kStepBudget);
    } else {
      Release(CallMethod(element.Value(), Names().exec));
    }
  }
}

// _n_dropHalted(procs): from the last to the first, halted processes leave the
// list and are freed.
void NativeDropHalted(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  TElementList* list = ArrayList(*NativeArg(result, 1));
  if (!list) return;
  TProcessKind kind;
  bool allDirect = true;
  for (int i = 0; i < list->Size() && allDirect; ++i) allDirect = kind.IsDirect(list->At(i));
  if (allDirect) {
    // Nothing here runs script code: the halted ones leave in one pass, then
    // are freed from the last to the first.
    std::vector<TValue> halted;
    list->TakeWhere([&](const TValue& e) {
      TProcess* p = kind.Direct(e);
      if (p && !p->halted) return false;
      halted.push_back(e);
      return true;
    });
    for (auto it = halted.rbegin(); it != halted.rend(); ++it) {
      TScriptObject* o = it->obj();
      if (TProcess* p = kind.Direct(*it)) DestroyProcess(p);
      MoveInto(o->Field(kind.Field()), TValue::Null());
      ReleaseQuietly(*it);
    }
    return;
  }
  for (int i = list->Size() - 1; i >= 0; --i) {
    if (i >= list->Size()) continue;  // a nested halted() shortened the list
    const TValue& element = list->At(i);
    if (kind.IsDirect(element)) {
      TProcess* p = kind.Direct(element);
      if (p && !p->halted) continue;
      THeld process(list->Take(i));
      Release(process.Value());  // the list's reference; THeld keeps its own
      TScriptObject* o = process.Value().obj();
      if (p) DestroyProcess(p);
      MoveInto(o->Field(kind.Field()), TValue::Null());
    } else {
      THeld other(element);
      if (!CallTest(other.Value(), Names().halted)) continue;
      if (i < list->Size() && list->At(i).SameBits(other.Value())) Release(list->Take(i));
      Release(CallMethod(other.Value(), Names().free));
    }
  }
}

// Whether an object's isDead is the kernel's (Char: _dead == 1; Object: never),
// answered for the last class asked, for one pass over the list.
class TDeadTest {
 public:
  TDeadTest()
      : objectIsDead_(MethodOf(gCore.object, Names().isDead)),
        charIsDead_(MethodOf(ClassNamed("classes.game.Char"), Names().isDead)) {}
  // 0 alive, 1 dead, -1 the class has an isDead of its own.
  int Direct(const TValue& v) {
    if (v.tag != vtObject) return -1;
    TScriptObject* o = v.obj();
    if (o->Class() != lastClass_) Decide(o->Class());
    switch (kind_) {
      case kNever: return 0;
      case kDeadField: return Compare(o->Field(field_), TValue::Int(1)) == 0 ? 1 : 0;
      default: return -1;
    }
  }

 private:
  enum { kOwn, kNever, kDeadField };
  void Decide(TClassRecord* c) {
    lastClass_ = c;
    kind_ = kOwn;
    TFunction* f = MethodOf(c, Names().isDead);
    if (!f) return;
    if (f == objectIsDead_) {
      kind_ = kNever;
    } else if (f == charIsDead_) {
      int32_t cache = -1;
      field_ = c->LookupField(Names().deadField, &cache);
      if (field_ >= 0 && field_ < c->InstanceFieldCount()) kind_ = kDeadField;
    }
  }
  TFunction* objectIsDead_;
  TFunction* charIsDead_;
  TClassRecord* lastClass_ = nullptr;
  int kind_ = kOwn;
  int field_ = -1;
};

// _n_dropDead(chars): from the last to the first, dead objects leave the list.
void NativeDropDead(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  TElementList* list = ArrayList(*NativeArg(result, 1));
  if (!list) return;
  TDeadTest test;
  bool allDirect = true;
  for (int i = 0; i < list->Size() && allDirect; ++i) allDirect = test.Direct(list->At(i)) >= 0;
  if (allDirect) {
    std::vector<TValue> dead;
    list->TakeWhere([&](const TValue& e) {
      if (test.Direct(e) == 0) return false;
      dead.push_back(e);
      return true;
    });
    for (auto it = dead.rbegin(); it != dead.rend(); ++it) ReleaseQuietly(*it);
    return;
  }
  for (int i = list->Size() - 1; i >= 0; --i) {
    if (i >= list->Size()) continue;  // a nested isDead() shortened the list
    int dead = test.Direct(list->At(i));
    if (dead < 0) {
      THeld other(list->At(i));
      dead = CallTest(other.Value(), Names().isDead);
      if (dead && !(i < list->Size() && list->At(i).SameBits(other.Value()))) dead = 0;
    }
    if (dead) Release(list->Take(i));
  }
}

const TNativeBinding kBootNatives[] = {
    {"_n_execAll", NativeExecAll},
    {"_n_dropHalted", NativeDropHalted},
    {"_n_dropDead", NativeDropDead},
};

}  // namespace

const TNativeTable kBootBookkeepingNatives{"classes.lang.Boot", kBootNatives};

}  // namespace mevok
