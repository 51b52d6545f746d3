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
  if (a.tag != vtObject || !gRuntime.core.array || gRuntime.core.arrayListField < 0) return nullptr;
  TScriptObject* o = a.obj();
  if (!o->Class()->IsSubclassOf(gRuntime.core.array) || gRuntime.core.arrayListField >= o->Class()->InstanceFieldCount())
    return nullptr;
  return HostAs<TElementList>(o->Field(gRuntime.core.arrayListField));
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
      Warn(gRuntime.interpreter.currentProcess, TextOf(v) + Msg(why) + Msg(" Method") + name + Msg(" cannot be called."));
    }
    return TValue::Error(0);
  }
  TScriptObject* o = v.obj();
  TFunction* f = MethodOf(o->Class(), nameId);
  if (!f) {
    Warn(gRuntime.interpreter.currentProcess, Msg("Method") + name + Msg(" is not defined."));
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

// Whether v == 1 holds, numbers tested inline.
int IsOne(const TValue& v) {
  if (v.tag == vtInt) return v.i == 1;
  if (v.tag == vtFloat) return v.f == 1.0f;
  return v.tag == vtObject && Compare(v, TValue::Int(1)) == 0;
}

// Whether an object's isDead is the kernel's (Char: _dead == 1; Object: never),
// answered for the last class asked, for one pass over the list.
class TDeadKind {
 public:
  TDeadKind()
      : objectIsDead_(MethodOf(gRuntime.core.object, Names().isDead)),
        charIsDead_(MethodOf(ClassNamed("classes.game.Char"), Names().isDead)) {}
  // 0 alive, 1 dead, -1 the class has an isDead of its own.
  int Direct(const TValue& v) {
    if (v.tag != vtObject) return -1;
    TScriptObject* o = v.obj();
    if (o->Class() != lastClass_) Decide(o->Class());
    switch (kind_) {
      case kNever: return 0;
      case kDeadField: return IsOne(o->Field(field_));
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

// What a drop pass asks of its elements: Test answers 0 (stays), 1 (leaves)
// or -1 (its class has a test of its own, the script call Ask). Dispose
// finishes a direct element that left, taking the list's reference; Finish
// what Ask answered true for, after it left (if still in its place).
struct THaltedTest {
  static constexpr TElementList::TDropTest kId = TElementList::TDropTest::Halted;
  TProcessKind kind;
  int Test(const TValue& e) {
    if (!kind.IsDirect(e)) return -1;
    TProcess* p = kind.Direct(e);
    return !p || p->halted;
  }
  void Dispose(const TValue& e) {
    if (TProcess* p = kind.Direct(e)) DestroyProcess(p);
    MoveInto(e.obj()->Field(kind.Field()), TValue::Null());
    ReleaseQuietly(e);
  }
  bool Ask(const TValue& e) { return CallTest(e, Names().halted); }
  void Finish(const TValue& e) { Release(CallMethod(e, Names().free)); }
};

struct TDeadTest {
  static constexpr TElementList::TDropTest kId = TElementList::TDropTest::Dead;
  TDeadKind kind;
  int Test(const TValue& e) { return kind.Direct(e); }
  void Dispose(const TValue& e) { ReleaseQuietly(e); }
  bool Ask(const TValue& e) { return CallTest(e, Names().isDead); }
  void Finish(const TValue&) {}
};

// The one drop pass of both lists: from the last element to the first, those
// the test answers 1 for leave the list and are disposed of. A list that was
// found clean by the same test, with nothing added or replaced since and no
// bump of the drop epoch, is not looked at again.
template <class Drop>
void DropFrom(TElementList* list, Drop& drop) {
  const uint64_t epoch = gRuntime.interpreter.dropEpoch;
  if (list->IsClean(Drop::kId, epoch)) return;
  int leaving = 0;
  bool direct = true;
  for (int i = list->Size() - 1; i >= 0 && direct; --i) {
    int t = drop.Test(list->At(i));
    direct = t >= 0;
    leaving += t > 0;
  }
  if (direct) {
    // No test here runs script code: the leaving ones go in one pass, and the
    // list is clean before they are disposed of from the last to the first
    // (a destructor that adds to the list makes it unclean again).
    std::vector<TValue> gone;
    if (leaving) {
      gone.reserve(static_cast<std::size_t>(leaving));
      list->TakeWhere([&](const TValue& e) {
        if (drop.Test(e) == 0) return false;
        gone.push_back(e);
        return true;
      });
    }
    list->MarkClean(Drop::kId, epoch);
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) drop.Dispose(*it);
    return;
  }
  for (int i = list->Size() - 1; i >= 0; --i) {
    if (i >= list->Size()) continue;  // a script test shortened the list
    int t = drop.Test(list->At(i));
    if (t == 0) continue;
    if (t > 0) {
      drop.Dispose(list->Take(i));
      continue;
    }
    THeld other(list->At(i));
    if (!drop.Ask(other.Value())) continue;
    // The script may have moved it: only the element still in its place leaves.
    if (i < list->Size() && list->At(i).SameBits(other.Value())) Release(list->Take(i));
    drop.Finish(other.Value());
  }
}

// _n_dropHalted(procs): halted processes leave the list and are freed.
void NativeDropHalted(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  if (TElementList* list = ArrayList(*NativeArg(result, 1))) {
    THaltedTest test;
    DropFrom(list, test);
  }
}

// _n_dropDead(chars): dead objects leave the list.
void NativeDropDead(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  if (TElementList* list = ArrayList(*NativeArg(result, 1))) {
    TDeadTest test;
    DropFrom(list, test);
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
