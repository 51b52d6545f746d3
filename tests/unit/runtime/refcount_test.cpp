// Reference counts around every kind of instruction. Each program runs as a
// method of a Holder object; the native `probe` (a zero-argument native call,
// which leaves the stack as it is) records the counts of three watched objects
// as "o/x/a":
//   o  the Holder running the program (held by its process: 1 while it runs)
//   x  a Thing held by o.g, the global $g and the element list of a (3)
//   a  an Array [x, 7] held by the global $a (1)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mini_kernel.h"
#include "runtime/errors.h"
#include "runtime/valhelpers.h"

namespace mevok::test {
namespace {

std::vector<TScriptObject*> gWatched;
std::vector<std::string> gProbes;

std::string WatchedCounts() {
  std::string s;
  for (TScriptObject* o : gWatched) s += (s.empty() ? "" : "/") + std::to_string(o->refCount);
  return s;
}

void ProbeNative(TValue*, int32_t, int32_t) { gProbes.push_back(WatchedCounts()); }
// keep(v) returns v.
void KeepNative(TValue* r, int32_t argc, int32_t) {
  if (argc >= 1) ValAssign(r, ValArg(r, 1));
}
// ignore(...) writes nothing, so the receiver slot is the call's value.
void IgnoreNative(TValue*, int32_t, int32_t) {}
void FailNative(TValue*, int32_t, int32_t) { throw ERuntimeError("boom"); }

struct World {
  TMiniKernel k;
  TClassRecord* holder = k.NewClass("Holder", k.object, {"f", "g"});
  TClassRecord* thing = k.NewClass("Thing", k.object);
  TClassRecord* made = k.NewClass("Made", k.object, {"h"});
  TClassRecord* plain = k.NewClass("Plain", k.object);
  int f = holder->FieldIndex("f");
  int g = holder->FieldIndex("g");
  TNativeFunction* probe = k.AddNative(holder, "probe", ProbeNative);
  TNativeFunction* keep = k.AddNative(holder, "keep", KeepNative);
  TNativeFunction* ignore = k.AddNative(holder, "ignore", IgnoreNative);
  TNativeFunction* fail = k.AddNative(holder, "fail", FailNative);
  TNormalFunction* callee = nullptr;
  TNormalFunction* leaky = nullptr;
  TValue* globalX = GlobalCell("$g");
  TValue* globalA = GlobalCell("$a");
  TScriptObject* o = holder->NewInstance();
  TScriptObject* x = thing->NewInstance();
  TScriptObject* a = nullptr;

  World() {
    Assign(o->Field(g), TValue::Object(x));
    Assign(*globalX, TValue::Object(x));
    a = k.NewArray({TValue::Object(x), TValue::Int(7)});
    Assign(*globalA, TValue::Object(a));
    gWatched = {o, x, a};
    gProbes.clear();

    // callee(p) { probe; return p; }
    TAsm c;
    c.NativeCall(0, probe).ArgValue(0).Op(Op_Ret);
    callee = k.AddMethod(holder, "callee", c, {"p"});
    // leaky(p) { var t = p; $g; this; probe; return p; }  (leaves temporaries behind)
    TAsm l;
    l.Local(0).ArgValue(0).Op(Op_Subst).Op(Op_Pop).PushGlobal(globalX).Op(Op_PushThis).NativeCall(0, probe);
    l.ArgValue(0).Op(Op_Ret);
    leaky = k.AddMethod(holder, "leaky", l, {"p"}, {"t"});
    // missing(p, q) { q = $g; probe; return null; }  called with one argument
    TAsm m;
    m.Arg(1).PushGlobal(globalX).Op(Op_Subst).NativeCall(0, probe).Op(Op_Pop).NativeCall(0, probe);
    m.PushNull().Op(Op_Ret);
    k.AddMethod(holder, "missing", m, {"p", "q"});
    // boom(p) { var t = p; $g; probe; 1 / 0; }
    TAsm b;
    b.Local(0).ArgValue(0).Op(Op_Subst).Op(Op_Pop).PushGlobal(globalX).NativeCall(0, probe);
    b.PushInt(1).PushInt(0).Op(Op_Div).Op(Op_Ret);
    k.AddMethod(holder, "boom", b, {"p"}, {"t"});
    // getg() { return this.g; }  by name
    TAsm gg;
    gg.Op(Op_PushThis).MemberValue(Intern("g")).Op(Op_Ret);
    k.AddMethod(holder, "getg", gg);
    // Made: constructor(p) { h = p; probe; return this; }
    TAsm ctor;
    ctor.OwnField(0).ArgValue(0).Op(Op_Subst).Op(Op_Pop).NativeCall(0, probe).Op(Op_PushThis).Op(Op_Ret);
    k.AddMethod(made, "constructor", ctor, {"p"}, {}, TFunctionKind::Constructor);
  }
  ~World() { gWatched.clear(); }

  // Emits `body` twice through one loop, so that its instructions run once
  // with a cold inline cache and once with a warm one. Uses local 1.
  template <class Body>
  void Twice(TAsm& a, Body body) {
    auto top = a.NewLabel(), done = a.NewLabel();
    a.Local(1).PushInt(0).Op(Op_Subst).Op(Op_Pop);
    a.Bind(top).LocalValue(1).PushInt(2).Op(Op_LT).Jump(Op_JumpZero, done);
    body(a);
    a.Local(1).PushInt(1).Op(Op_AddSubst).Op(Op_Pop).Jump(Op_Jump, top).Bind(done);
  }
  TAsm& P(TAsm& a) { return a.NativeCall(0, probe); }
};

struct Outcome {
  std::string probes, afterRun, afterDestroy;
  std::vector<std::string> reports;
};

using Build = void (*)(World&, TAsm&);

Outcome RunProgram(World& w, Build build) {
  TAsm code;
  build(w, code);
  TNormalFunction* run = w.k.AddMethod(w.holder, "run", code, {}, {"l0", "l1"});
  TProcess* p = CreateProcessFor(w.o, run);
  mevok::Run(p, kStepBudget);
  Outcome out;
  for (const auto& s : gProbes) out.probes += (out.probes.empty() ? "" : " ") + s;
  out.afterRun = WatchedCounts();
  DestroyProcess(p);
  // The dummy cell holds what was last written through it until it is reset.
  ResetDummy(TValue::Null());
  out.afterDestroy = WatchedCounts();
  out.reports = w.k.reporter.ErrorTexts();
  return out;
}

struct Row {
  const char* name;
  Build build;
  const char* probes;
  const char* afterRun;      // a bottom-frame return has released the receiver already
  const char* afterDestroy;  // the process's values are gone and the dummy cell is reset
  std::vector<std::string> reports = {};
};

void ExpectRows(const std::vector<Row>& rows) {
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    World w;
    Outcome out = RunProgram(w, row.build);
    EXPECT_EQ(out.probes, row.probes);
    EXPECT_EQ(out.afterRun, row.afterRun);
    EXPECT_EQ(out.afterDestroy, row.afterDestroy);
    EXPECT_EQ(out.reports, row.reports);
  }
}

TEST(RefCount, ReadsByValueAndByReference) {
  ExpectRows({
      {"push this",
       [](World& w, TAsm& a) {
         w.P(a.Op(Op_PushThis)).Op(Op_Pop);
         w.P(a).PushNull().Op(Op_Ret);
       },
       "2/3/1 1/3/1", "0/3/1", "0/3/1"},
      {"global by value",
       [](World& w, TAsm& a) {
         w.P(a.PushGlobal(w.globalX)).Op(Op_Pop);
         w.P(a).PushNull().Op(Op_Ret);
       },
       "1/4/1 1/3/1", "0/3/1", "0/3/1"},
      {"global by reference, then Op_Deref",
       [](World& w, TAsm& a) {
         w.P(a.GlobalRef(w.globalX));
         w.P(a.Op(Op_Deref)).Op(Op_Pop);
         w.P(a).PushNull().Op(Op_Ret);
       },
       "1/3/1 1/4/1 1/3/1", "0/3/1", "0/3/1"},
      {"own field by value",
       [](World& w, TAsm& a) {
         w.P(a.OwnFieldValue(w.g)).Op(Op_Pop);
         w.P(a).PushNull().Op(Op_Ret);
       },
       "1/4/1 1/3/1", "0/3/1", "0/3/1"},
      {"own field by reference, then Op_Deref",
       [](World& w, TAsm& a) {
         w.P(a.OwnField(w.g));
         w.P(a.Op(Op_Deref)).Op(Op_Pop);
         w.P(a).PushNull().Op(Op_Ret);
       },
       "1/3/1 1/4/1 1/3/1", "0/3/1", "0/3/1"},
      {"indexed member of a pushed object",
       [](World& w, TAsm& a) {
         w.P(a.Op(Op_PushThis));
         w.P(a.Op(Op_SMemberValPtr, {static_cast<uint32_t>(w.g)}));
         w.P(a.Op(Op_Deref)).Op(Op_Pop);
         w.P(a).PushNull().Op(Op_Ret);
       },
       "2/3/1 1/3/1 1/4/1 1/3/1", "0/3/1", "0/3/1"},
      {"named member by reference, cold and warm cache",
       [](World& w, TAsm& a) {
         w.Twice(a, [&](TAsm& a) {
           w.P(a.Op(Op_PushThis).Member(Intern("g")));
           w.P(a.Op(Op_Deref)).Op(Op_Pop);
         });
         w.P(a).PushNull().Op(Op_Ret);
       },
       "1/3/1 1/4/1 1/3/1 1/4/1 1/3/1", "0/3/1", "0/3/1"},
      {"named member by value, cold and warm cache",
       [](World& w, TAsm& a) {
         w.Twice(a, [&](TAsm& a) { w.P(a.Op(Op_PushThis).MemberValue(Intern("g"))).Op(Op_Pop); });
         w.P(a).PushNull().Op(Op_Ret);
       },
       "1/4/1 1/4/1 1/3/1", "0/3/1", "0/3/1"},
      {"missing named member releases the object",
       [](World& w, TAsm& a) {
         w.P(a.Op(Op_PushThis).MemberValue(Intern("nope"))).Op(Op_Pop);
         w.P(a.Op(Op_PushThis).Member(Intern("nope"))).Op(Op_Pop);
         w.P(a).PushNull().Op(Op_Ret);
       },
       "1/3/1 1/3/1 1/3/1",
       "0/3/1",
       "0/3/1",
       {"Variablenope is not defined."}},
      {"local by value",
       [](World& w, TAsm& a) {
         a.Local(0).PushGlobal(w.globalX).Op(Op_Subst).Op(Op_Pop);
         w.P(a.LocalValue(0)).Op(Op_Pop);
         w.P(a).PushNull().Op(Op_Ret);
       },
       "1/5/1 1/4/1", "0/3/1", "0/3/1"},
  });
}

TEST(RefCount, Assignments) {
  ExpectRows({
      {"assign, overwrite, and locals released by the return",
       [](World& w, TAsm& a) {
         w.P(a.Local(0).PushGlobal(w.globalX).Op(Op_Subst)).Op(Op_Pop);
         w.P(a);
         a.Local(0).PushInt(1).Op(Op_Subst).Op(Op_Pop);
         w.P(a);
         a.Local(1).PushGlobal(w.globalX).Op(Op_Subst).Op(Op_Pop);
         w.P(a).PushNull().Op(Op_Ret);
       },
       "1/5/1 1/4/1 1/3/1 1/4/1", "0/3/1", "0/3/1"},
      {"field: self assignment, cleared, set again",
       [](World& w, TAsm& a) {
         w.P(a.OwnField(w.g).OwnFieldValue(w.g).Op(Op_Subst)).Op(Op_Pop);
         w.P(a);
         a.OwnField(w.g).PushNull().Op(Op_Subst).Op(Op_Pop);
         w.P(a);
         a.OwnField(w.g).PushGlobal(w.globalX).Op(Op_Subst).Op(Op_Pop);
         w.P(a).PushNull().Op(Op_Ret);
       },
       "1/4/1 1/3/1 1/2/1 1/3/1", "0/3/1", "0/3/1"},
      {"compound assignment into null, object and integer cells",
       [](World& w, TAsm& a) {
         // null += x: the cell takes x; the reference stays on top, not counted
         w.P(a.Local(0).PushGlobal(w.globalX).Op(Op_AddSubst)).Op(Op_Pop);
         // x += 2 and x -= x leave the object cell alone and drop the right side
         w.P(a.Local(0).PushInt(2).Op(Op_AddSubst)).Op(Op_Pop);
         w.P(a.Local(0).PushGlobal(w.globalX).Op(Op_SubSubst)).Op(Op_Pop);
         // 1 += x drops x
         a.Local(1).PushInt(1).Op(Op_Subst).Op(Op_Pop);
         w.P(a.Local(1).PushGlobal(w.globalX).Op(Op_AddSubst)).Op(Op_Pop);
         a.PushNull().Op(Op_Ret);
       },
       "1/4/1 1/4/1 1/4/1 1/4/1", "0/3/1", "0/3/1"},
      {"assignment through a missing member lands in the dummy cell",
       [](World& w, TAsm& a) {
         w.P(a.Op(Op_PushThis).Member(Intern("nope")).PushGlobal(w.globalX).Op(Op_Subst)).Op(Op_Pop);
         w.P(a);
         w.P(a.Op(Op_PushThis).Member(Intern("nope")).PushGlobal(w.globalX).Op(Op_AddSubst)).Op(Op_Pop);
         w.P(a).PushNull().Op(Op_Ret);
       },
       "1/5/1 1/4/1 1/4/1 1/4/1",
       "0/4/1",
       "0/3/1",
       {"Variablenope is not defined."}},
      {"assignment to a missing argument lands in the dummy cell",
       [](World& w, TAsm& a) {
         w.P(a.Op(Op_PushThis).PushGlobal(w.globalX).DCall(1, Intern("missing"))).Op(Op_Pop);
         a.PushNull().Op(Op_Ret);
       },
       // inside: receiver o and argument x on the stack, then the assigned copy
       // on top; the dummy cell holds one more until it is reset
       "2/6/1 2/5/1 1/4/1", "0/4/1", "0/3/1"},
  });
}

TEST(RefCount, CallsAndReturns) {
  ExpectRows({
      {"Op_DCall, cold and warm cache",
       [](World& w, TAsm& a) {
         w.Twice(a,
                 [&](TAsm& a) { w.P(a.Op(Op_PushThis).PushGlobal(w.globalX).DCall(1, Intern("callee"))).Op(Op_Pop); });
         w.P(a).PushNull().Op(Op_Ret);
       },
       "2/4/1 1/4/1 2/4/1 1/4/1 1/3/1", "0/3/1", "0/3/1"},
      {"Op_SCall",
       [](World& w, TAsm& a) {
         w.P(a.Op(Op_PushThis).PushGlobal(w.globalX).SCall(1, w.holder->NamedSlot("callee"))).Op(Op_Pop);
         w.P(a).PushNull().Op(Op_Ret);
       },
       "2/4/1 1/4/1 1/3/1", "0/3/1", "0/3/1"},
      {"Op_SuperCall",
       [](World& w, TAsm& a) {
         w.P(a.Op(Op_PushThis).PushGlobal(w.globalX).SuperCall(1, w.callee)).Op(Op_Pop);
         w.P(a).PushNull().Op(Op_Ret);
       },
       "2/4/1 1/4/1 1/3/1", "0/3/1", "0/3/1"},
      {"a return releases temporaries, locals, receiver and arguments",
       [](World& w, TAsm& a) {
         w.P(a.Op(Op_PushThis).PushGlobal(w.globalX).DCall(1, Intern("leaky"))).Op(Op_Pop);
         w.P(a).PushNull().Op(Op_Ret);
       },
       "3/6/1 1/4/1 1/3/1", "0/3/1", "0/3/1"},
      {"call by name through an inline cache, by value",
       [](World& w, TAsm& a) {
         w.Twice(a, [&](TAsm& a) { w.P(a.Op(Op_PushThis).DCall(0, Intern("getg"))).Op(Op_Pop); });
         w.P(a).PushNull().Op(Op_Ret);
       },
       "1/4/1 1/4/1 1/3/1", "0/3/1", "0/3/1"},
      {"native writing its result over an object receiver",
       [](World& w, TAsm& a) {
         w.P(a.Op(Op_PushThis).PushGlobal(w.globalX).NativeCall(1, w.keep)).Op(Op_Pop);
         w.P(a).PushNull().Op(Op_Ret);
       },
       "1/4/1 1/3/1", "0/3/1", "0/3/1"},
      {"native writing nothing: the receiver is the value",
       [](World& w, TAsm& a) {
         w.P(a.Op(Op_PushThis).PushGlobal(w.globalX).PushGlobal(w.globalX).NativeCall(2, w.ignore)).Op(Op_Pop);
         w.P(a).PushNull().Op(Op_Ret);
       },
       "2/3/1 1/3/1", "0/3/1", "0/3/1"},
      {"constructor: the new instance holds the argument after the call",
       [](World& w, TAsm& a) {
         w.P(a.PushNull().PushGlobal(w.globalX).New(1, w.made)).Op(Op_Pop);
         w.P(a).PushNull().Op(Op_Ret);
       },
       // the dropped instance (count 0) keeps x until its block is taken back
       "1/5/1 1/4/1 1/4/1", "0/4/1", "0/4/1"},
      {"class without a constructor drops the arguments",
       [](World& w, TAsm& a) {
         w.P(a.PushNull().PushGlobal(w.globalX).New(1, w.plain)).Op(Op_Pop);
         w.P(a).PushNull().Op(Op_Ret);
       },
       "1/3/1 1/3/1", "0/3/1", "0/3/1"},
      {"bottom frame returning an object keeps it in the result slot",
       [](World& w, TAsm& a) { a.PushGlobal(w.globalX).Op(Op_Ret); }, "", "0/4/1", "0/3/1"},
      {"halt with values on the stack: released when the process goes",
       [](World& w, TAsm& a) { w.P(a.PushGlobal(w.globalX).Op(Op_PushThis).PushGlobal(w.globalX)).Op(Op_Halt); },
       "2/5/1", "2/5/1", "0/3/1"},
      {"runtime error two frames deep releases both frames",
       [](World& w, TAsm& a) {
         a.Op(Op_PushThis).PushGlobal(w.globalX).DCall(1, Intern("boom")).Op(Op_Pop);
         a.PushNull().Op(Op_Ret);
       },
       "2/6/1",
       "0/3/1",
       "0/3/1",
       {"Division by zero"}},
      {"failing native: its arguments are released by the kill",
       [](World& w, TAsm& a) {
         a.Op(Op_PushThis).PushGlobal(w.globalX).PushGlobal(w.globalX).NativeCall(2, w.fail);
         a.PushNull().Op(Op_Ret);
       },
       "",
       "0/3/1",
       "0/3/1",
       {"boom"}},
  });
}

TEST(RefCount, ForInAndJumps) {
  ExpectRows({
      {"for v in a",
       [](World& w, TAsm& a) {
         auto top = a.NewLabel(), done = a.NewLabel();
         w.P(a.Local(0).PushGlobal(w.globalA).Op(Op_InitForIn));
         a.Bind(top).Jump(Op_DoForIn, done);
         w.P(a).Jump(Op_Jump, top);
         w.P(a.Bind(done).Op(Op_ClearForIn));
         a.PushNull().Op(Op_Ret);
       },
       // a on the stack; l0 = x; l0 = 7; the loop slots gone
       "1/3/2 1/4/2 1/3/2 1/3/1", "0/3/1", "0/3/1"},
      {"&& keeps a false left side, drops a true one",
       [](World& w, TAsm& a) {
         auto l1 = a.NewLabel(), l2 = a.NewLabel();
         a.PushGlobal(w.globalX).Jump(Op_Jump_And, l1).PushGlobal(w.globalX);
         w.P(a.Bind(l1)).Op(Op_Pop);
         w.P(a);
         a.PushNull().Jump(Op_Jump_And, l2).PushGlobal(w.globalX);
         w.P(a.Bind(l2)).Op(Op_Pop);
         a.PushNull().Op(Op_Ret);
       },
       "1/4/1 1/3/1 1/3/1", "0/3/1", "0/3/1"},
      {"|| keeps a true left side, drops a false one; Op_JumpZero drops its test",
       [](World& w, TAsm& a) {
         auto l1 = a.NewLabel(), l2 = a.NewLabel(), l3 = a.NewLabel();
         a.PushGlobal(w.globalX).Jump(Op_Jump_Or, l1).PushGlobal(w.globalX);
         w.P(a.Bind(l1)).Op(Op_Pop);
         w.P(a);
         a.PushNull().Jump(Op_Jump_Or, l2).PushGlobal(w.globalX);
         w.P(a.Bind(l2)).Op(Op_Pop);
         a.PushGlobal(w.globalX).Jump(Op_JumpZero, l3);
         w.P(a.Bind(l3));
         a.PushNull().Op(Op_Ret);
       },
       "1/4/1 1/3/1 1/4/1 1/3/1", "0/3/1", "0/3/1"},
      {"operators consume their operands",
       [](World& w, TAsm& a) {
         TValue* x = w.globalX;
         w.P(a.PushGlobal(x).PushGlobal(x).Op(Op_EQ)).Op(Op_Pop);
         w.P(a.PushGlobal(x).PushInt(1).Op(Op_Add)).Op(Op_Pop);     // text of x + "1"
         w.P(a.PushInt(1).PushGlobal(x).Op(Op_Add)).Op(Op_Pop);     // "1" + text of x
         w.P(a.PushNull().PushGlobal(x).Op(Op_Add)).Op(Op_Pop);     // null + x is x
         w.P(a.PushGlobal(x).PushGlobal(x).Op(Op_Sub)).Op(Op_Pop);  // x - x is x
         w.P(a.PushInt(2).PushGlobal(x).Op(Op_Mul)).Op(Op_Pop);     // 2 * x is 2
         w.P(a.PushGlobal(x).Op(Op_Not)).Op(Op_Pop);
         w.P(a.PushGlobal(x).Op(Op_Is, {ToRef(w.thing)})).Op(Op_Pop);
         w.P(a.PushGlobal(x).Op(Op_Neg)).Op(Op_Pop);
         w.P(a).PushNull().Op(Op_Ret);
       },
       "1/3/1 1/3/1 1/3/1 1/4/1 1/4/1 1/3/1 1/3/1 1/3/1 1/4/1 1/3/1", "0/3/1", "0/3/1"},
  });
}

// The instance made by Op_Constructor is counted once by the slot it lands
// in; a dropped one is taken back by the next creation, releasing what it held.
TEST(RefCount, ConstructedInstancesAndBlockReuse) {
  World w;
  TAsm code;
  code.OwnField(w.f).PushNull().PushGlobal(w.globalX).New(1, w.made).Op(Op_Subst).Op(Op_Pop);
  code.PushNull().PushGlobal(w.globalX).New(1, w.made).Op(Op_Pop);
  code.PushNull().Op(Op_Ret);
  TNormalFunction* run = w.k.AddMethod(w.holder, "run", code);
  TProcess* p = w.k.Spawn(w.o, run);
  mevok::Run(p, kStepBudget);
  ASSERT_TRUE(p->halted);
  EXPECT_TRUE(w.k.reporter.errors.empty());
  ASSERT_EQ(w.made->pool.size(), 2u);
  TScriptObject* kept = w.made->pool[0];
  TScriptObject* dropped = w.made->pool[1];
  EXPECT_EQ(w.o->Field(w.f).obj(), kept);
  EXPECT_EQ(kept->refCount, 1);
  EXPECT_EQ(dropped->refCount, 0);
  EXPECT_EQ(w.x->refCount, 5);  // o.g, $g, the list, and both h fields
  TScriptObject* again = w.made->NewInstance();
  EXPECT_EQ(again, dropped);
  EXPECT_EQ(w.x->refCount, 4);
  EXPECT_EQ(again->Field(0).tag, vtUnset);
}

}  // namespace
}  // namespace mevok::test

namespace mevok::test {
namespace {

// Instance creation takes the lowest free block of the pool, wherever the
// live ones are, and never one that was counted again after it fell to 0.
TEST(RefCount, CreationReusesTheLowestFreeBlock) {
  TMiniKernel k;
  TClassRecord* c = k.NewClass("Thing", k.object, {"v"});
  std::vector<TScriptObject*> made;
  for (int i = 0; i < 5000; ++i) {
    made.push_back(c->NewInstance());
    ++made.back()->refCount;
  }
  auto drop = [](TScriptObject* o) { Release(TValue::Object(o)); };
  drop(made[4500]);
  drop(made[150]);
  drop(made[70]);
  drop(made[3]);
  ++made[3]->refCount;  // counted again: no longer free
  drop(made[130]);
  std::vector<TScriptObject*> reused;
  for (int i = 0; i < 5; ++i) {
    reused.push_back(c->NewInstance());
    ++reused.back()->refCount;
  }
  EXPECT_EQ(reused[0], made[70]);
  EXPECT_EQ(reused[1], made[130]);
  EXPECT_EQ(reused[2], made[150]);
  EXPECT_EQ(reused[3], made[4500]);
  EXPECT_EQ(reused[4]->poolIndex, 5000u);  // a new block
  // A block freed below the ones just taken is the next one taken.
  drop(made[1]);
  EXPECT_EQ(c->NewInstance(), made[1]);
}

}  // namespace
}  // namespace mevok::test
