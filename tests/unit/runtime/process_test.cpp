/*
 * Checks how a process is created, run, suspended, killed and freed, first through the C++
 * functions and then through the natives that scripts call. Each case assembles small method
 * bodies with TAsm in a fresh TMiniKernel, runs them with mevok::Run, and reads the outcome from
 * object fields, reference counts and the counters in gRuntime. In the native tests a parent
 * script keeps its child process in the global $p, so native_init has to store it there before the
 * other natives can act on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mini_kernel.h"
#include "runtime/convert.h"
#include "runtime/errors.h"
#include "runtime/natives.h"
#include "runtime/stats.h"

namespace mevok::test {
namespace {

// The order matters as well as the names: the binding test expects its reports in this order.
const char* const kProcessNativeNames[] = {"native_init", "native_exec", "native_suspend",  "native_halted",
                                       "native_kill", "native_free", "native_proc_mark"};

// classes.lang.Process as the kernel declares it: natives only, bound by name.
TClassRecord* DeclareProcessClass(TMiniKernel& k) {
  TClassRecord* proc = k.NewClass("Process", k.object);
  for (const char* name : kProcessNativeNames) k.AddNative(proc, name, NativeNotImplemented);
  // Binding looks the functions up by name, so they have to be declared first. It then replaces
  // the NativeNotImplemented entry of each one.
  BindNativeTable(kProcessNatives, proc);
  return proc;
}

// A global because the native is a plain function without state of its own. The ProcWorld
// constructor empties it, so one case does not see another's entries.
std::vector<TProcess*> gWhoLog;
void WhoAmINative(TValue*, int32_t, int32_t) { gWhoLog.push_back(gRuntime.interpreter.currentProcess); }

// ---------------------------------------------------------------------------
// CreateProcess

TEST(CreateProcess, ChoosesTheFunctionByName) {
  TMiniKernel k;
  // Builds a method that stores n in field 0. Each candidate writes its own number, 1 for the
  // class body and 2 to 4 for the methods, so the field tells afterwards which code ran.
  auto setWhich = [](int n) {
    TAsm a;
    a.OwnField(0).PushInt(n).Op(Op_Subst).Op(Op_Pop).PushNull().Op(Op_Ret);
    return a;
  };
  TClassRecord* named = k.NewClass("Named", k.object, {"which"});
  TClassRecord* bare = k.NewClass("Bare", k.object, {"which"});
  for (TClassRecord* c : {named, bare}) {
    TAsm body;
    body.OwnField(0).PushInt(1).Op(Op_Subst).Op(Op_Pop).Op(Op_Halt);
    k.SetBody(c, body);
  }
  TAsm ctor = setWhich(2), dtor = setWhich(3), ping = setWhich(4);
  TFunction* ctorFn = k.AddMethod(named, "constructor", ctor, {}, {}, TFunctionKind::Constructor);
  TFunction* dtorFn = k.AddMethod(named, "destructor", dtor, {}, {}, TFunctionKind::Destructor);
  TFunction* pingFn = k.AddMethod(named, "ping", ping);

  struct Row {
    TClassRecord* cls;
    const char* name;  // nullptr: no name
    TFunction* func;   // expected bottom-frame function
    const char* which;
  };
  // Names are matched without regard to case. A missing constructor or destructor falls back to
  // the class body, shown by a null function in the bottom frame, while another unknown name is an
  // error, as tested after the loop.
  const Row rows[] = {
      {named, nullptr, nullptr, "1"},
      {named, "constructor", ctorFn, "2"},
      {named, "Constructor", ctorFn, "2"},
      {named, "destructor", dtorFn, "3"},
      {named, "PING", pingFn, "4"},
      // Without a destructor or constructor of its own the class body runs.
      {bare, "destructor", nullptr, "1"},
      {bare, "constructor", nullptr, "1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.cls->name) + " " + (row.name ? row.name : "(none)"));
    TScriptObject* o = row.cls->NewInstance();
    // Read before each row, so the checks measure only what this process adds and gives back.
    int64_t processes = gRuntime.stats.processes, stacks = gRuntime.stats.stacks;
    std::string name = row.name ? row.name : "";
    // The name is passed by pointer so that no name at all can be told apart from a given one.
    TProcess* p = CreateProcess(o, {}, row.name ? &name : nullptr);
    EXPECT_EQ(gRuntime.stats.processes, processes + 1);
    EXPECT_EQ(gRuntime.stats.stacks, stacks + 1);
    EXPECT_EQ(p->stackSize, 1024);
    EXPECT_EQ(p->framePtr->Func(), row.func);
    EXPECT_EQ(p->thisSlot, p->StackEnd() - 1);  // the receiver is the block's last slot
    // A new object starts at 0, so this one reference is the process's own, held in the receiver
    // slot.
    EXPECT_EQ(o->refCount, 1);
    mevok::Run(p, kStepBudget);
    EXPECT_TRUE(p->halted);
    EXPECT_EQ(TextOf(o->Field(0)), row.which);
    DestroyProcess(p);
    // Running to the end and then destroying must release the receiver exactly once. A second
    // release would show as a negative count.
    EXPECT_EQ(o->refCount, 0);
    EXPECT_EQ(gRuntime.stats.processes, processes);
    EXPECT_EQ(gRuntime.stats.stacks, stacks);
  }
  EXPECT_TRUE(k.reporter.errors.empty());

  TScriptObject* o = named->NewInstance();
  std::string unknown = "nope";
  try {
    CreateProcess(o, {}, &unknown);
    ADD_FAILURE() << "no error";
  } catch (const ERuntimeError& e) {
    EXPECT_STREQ(e.what(), "Methodnope is undefined.");
  }
  // The failed creation must not leave a reference to the receiver behind.
  EXPECT_EQ(o->refCount, 0);
}

TEST(CreateProcess, HoldsItsArguments) {
  TMiniKernel k;
  TClassRecord* c = k.NewClass("Args", k.object, {"a", "b"});
  TClassRecord* thing = k.NewClass("Thing", k.object);
  // take(p, q) { a = p; b = q; }
  TAsm take;
  // Copies both arguments into fields, so the second object gets a holder that outlives the frame.
  take.OwnField(0).ArgValue(0).Op(Op_Subst).Op(Op_Pop).OwnField(1).ArgValue(1).Op(Op_Subst).Op(Op_Pop);
  take.PushNull().Op(Op_Ret);
  k.AddMethod(c, "take", take, {"p", "q"}, {"t"});
  TScriptObject* o = c->NewInstance();
  TScriptObject* x = thing->NewInstance();
  std::string name = "take";
  TProcess* p = CreateProcess(o, {TValue::Int(5), TValue::Object(x)}, &name);
  // The argument list passed in adds no count of its own here. The one reference belongs to the
  // stack slot of the argument.
  EXPECT_EQ(x->refCount, 1);
  EXPECT_EQ(p->thisSlot[-2].obj(), x);  // argument i at the receiver - (i + 1)
  EXPECT_EQ(p->framePtr->argCount, 2u);
  mevok::Run(p, kStepBudget);
  EXPECT_EQ(TextOf(o->Field(0)), "5");
  EXPECT_EQ(o->Field(1).obj(), x);
  EXPECT_EQ(x->refCount, 1);  // the return released the argument, b holds it
  DestroyProcess(p);
  EXPECT_EQ(x->refCount, 1);
  EXPECT_TRUE(k.reporter.errors.empty());
}

// A game that spawns without end meets the process limit: the process that
// asks for one more gets a runtime error; a process that ends makes room again.
TEST(CreateProcess, RefusesOneMoreThanTheLimit) {
  TMiniKernel k;
  TClassRecord* c = k.NewClass("Spawned", k.object);
  TScriptObject* o = c->NewInstance();
  // The counter is shared state, so its true value is kept in order to be restored at the end.
  const int64_t real = gRuntime.stats.processes;
  gRuntime.stats.processes = kMaxProcesses;  // as if that many were alive
  try {
    CreateProcessFor(o, nullptr);
    ADD_FAILURE() << "a process past the limit was made";
  } catch (const ERuntimeError& e) {
    EXPECT_EQ(std::string(e.what()), "Too many processes: the limit is 100000");
  }
  // One below the limit must still be accepted. The creation brings the counter to exactly
  // kMaxProcesses.
  gRuntime.stats.processes = kMaxProcesses - 1;
  TProcess* p = CreateProcessFor(o, nullptr);
  // Puts back the true count plus the process just made, so that destroying it brings the counter
  // to where it started.
  gRuntime.stats.processes = real + 1;
  DestroyProcess(p);
  EXPECT_EQ(gRuntime.stats.processes, real);
}

// ---------------------------------------------------------------------------
// Kill

TEST(Kill, ReleasesEveryFrameAndKeepsTheRecord) {
  TMiniKernel k;
  TClassRecord* c = k.NewClass("Victim", k.object);
  TClassRecord* thing = k.NewClass("Thing", k.object);
  // Suspending the current process makes Run return while the frames of outer and inner are still
  // on the stack, which is the state that Kill has to clean up.
  TNativeFunction* yield = k.AddNative(c, "suspend", [](TValue*, int32_t, int32_t) { Suspend(gRuntime.interpreter.currentProcess); });
  // inner(b) { var t = b; this; suspend(); }
  TAsm inner;
  // Leaves a value of each kind in the frame: the local t, a copy of the receiver as a temporary,
  // and the result slot of the native call.
  inner.Local(0).ArgValue(0).Op(Op_Subst).Op(Op_Pop).Op(Op_PushThis).PushNull().NativeCall(0, yield);
  inner.Op(Op_Pop).Op(Op_Pop).PushNull().Op(Op_Ret);
  k.AddMethod(c, "inner", inner, {"b"}, {"t"});
  // outer(a) { this; this; this.inner(a); }
  TAsm outer;
  // The first two copies stay on the stack as temporaries, and the third is the receiver that
  // DCall uses.
  outer.Op(Op_PushThis).Op(Op_PushThis).Op(Op_PushThis).ArgValue(0).DCall(1, Intern("inner"));
  outer.PushNull().Op(Op_Ret);
  TFunction* outerFn = k.AddMethod(c, "outer", outer, {"a"});
  TScriptObject* o = c->NewInstance();  // referenced only by its process
  TScriptObject* x = thing->NewInstance();
  // Without this extra reference the count would end at 0, and one release too many would be
  // harder to tell from a correct one.
  ++x->refCount;  // held by the test
  TProcess* p = k.Spawn(o, outerFn, {TValue::Object(x)});
  mevok::Run(p, kStepBudget);
  ASSERT_FALSE(p->halted);
  EXPECT_EQ(o->refCount, 5);  // receiver, two temporaries, inner's receiver, inner's temporary
  EXPECT_EQ(x->refCount, 4);  // the test, outer's argument, inner's argument, t
  Kill(p);
  EXPECT_TRUE(p->halted);
  EXPECT_TRUE(p->released);
  EXPECT_EQ(o->refCount, 0);
  EXPECT_EQ(x->refCount, 1);
  // A second kill and a run of the killed process change nothing.
  Kill(p);
  mevok::Run(p, kStepBudget);
  EXPECT_EQ(o->refCount, 0);
  EXPECT_EQ(x->refCount, 1);
  // Kill releases the values on the stack but keeps the block itself, so the record can still be
  // inspected.
  EXPECT_NE(p->stackBlock, nullptr);
  EXPECT_TRUE(k.reporter.errors.empty());
}

// ---------------------------------------------------------------------------
// classes.lang.Process natives

struct ProcWorld {
  // The members are initialised in the order they are declared: the kernel first, then the
  // classes, then the objects made from them.
  TMiniKernel k;
  TClassRecord* proc = DeclareProcessClass(k);
  TClassRecord* parentClass = k.NewClass("Parent", k.object, {"child", "h0", "h1", "h2", "done"});
  TClassRecord* kid = k.NewClass("Kid", k.object, {"n", "after"});
  TNativeFunction* who = k.AddNative(k.object, "whoami", WhoAmINative);
  TValue* pCell = GlobalCell("$p");
  TScriptObject* parent = parentClass->NewInstance();
  TScriptObject* child = kid->NewInstance();

  ProcWorld() {
    // The parent's field holds the child with one reference. Init passes the child on from there.
    Assign(parent->Field(0), TValue::Object(child));
    gWhoLog.clear();
  }
  // The cast is not checked, so the name must be one of the declared natives.
  TNativeFunction* N(const char* name) { return static_cast<TNativeFunction*>(proc->FindMethod(name)); }
  // native(arg) with $p as the argument, result dropped.
  TAsm& CallOnP(TAsm& a, const char* native) {
    // The null is the slot for the result and comes before the arguments. The argument count given
    // to NativeCall does not include it.
    return a.PushNull().PushGlobal(pCell).NativeCall(1, N(native)).Op(Op_Pop);
  }
  // field := native(arg) with $p as the argument.
  TAsm& StoreOnP(TAsm& a, int field, const char* native) {
    return a.OwnField(field).PushNull().PushGlobal(pCell).NativeCall(1, N(native)).Op(Op_Subst).Op(Op_Pop);
  }
  // $p = native_init(child, method)
  TAsm& Init(TAsm& a, const char* method) {
    a.GlobalRef(pCell).PushNull().OwnFieldValue(0);
    // Without a method name the argument is left out altogether, which differs from passing an
    // empty string.
    if (method) a.PushString(method);
    return a.NativeCall(method ? 2 : 1, N("native_init")).Op(Op_Subst).Op(Op_Pop);
  }
  // Gives null when the cell no longer refers to a live process, so the freed case can be checked
  // without touching the old record.
  TProcess* ChildProcess() { return HostAs<TProcess>(*pCell); }
};

TEST(ProcessNatives, ExecRunsTheChildWithABudgetOfItsOwnAndTheParentGoesOn) {
  using WorkBuild = void (*)(ProcWorld&, TAsm&);
  struct Row {
    const char* name;
    WorkBuild work;  // Kid.work(), after whoami
    const char* h1;  // native_halted after the first exec
    const char* h2;  // ... after the second
    const char* n;
    int exitStatus;
    std::vector<std::string> reports;
  };
  const std::vector<Row> rows = {
      {"returns normally",
       [](ProcWorld&, TAsm& a) { a.OwnField(0).PushInt(1).Op(Op_AddSubst).Op(Op_Pop).PushInt(5).Op(Op_Ret); },
       "1",
       "1",
       "1",
       0,
       {}},
      {"runtime error",
       [](ProcWorld&, TAsm& a) {
         // No return follows, as the error ends the child. It must be reported once and leave the
         // parent running.
         a.OwnField(0).PushInt(1).Op(Op_AddSubst).Op(Op_Pop).PushInt(1).PushInt(0).Op(Op_Div);
       },
       "1",
       "1",
       "1",
       2,
       {"Division by zero"}},
      {"loops forever",
       [](ProcWorld&, TAsm& a) {
         auto top = a.NewLabel();
         // A round takes five instructions and adds 1 in the third. The 4 instructions left over
         // after 49381 rounds therefore include one more addition, which gives 49382.
         a.Bind(top).OwnField(0).PushInt(1).Op(Op_AddSubst).Op(Op_Pop).Jump(Op_Jump, top);
       },
       // whoami's 3 instructions, then the loop: 123453 instructions after
       // one exec, 246909 (49381 rounds and 4 more) after two
       "0",
       "0",
       "49382",
       0,
       {}},
      {"suspends itself",
       [](ProcWorld& w, TAsm& a) {
         // The first exec stops after adding 1. The second goes on behind the native call, adds 1
         // again and returns, so n is 2 and the child is halted only then.
         a.OwnField(0).PushInt(1).Op(Op_AddSubst).Op(Op_Pop);
         w.CallOnP(a, "native_suspend");
         a.OwnField(0).PushInt(1).Op(Op_AddSubst).Op(Op_Pop).PushNull().Op(Op_Ret);
       },
       "0",
       "1",
       "2",
       0,
       {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ProcWorld w;
    TAsm work;
    // Each child logs itself once at the start of work. A second entry would mean that the second
    // exec had started the method again instead of resuming it.
    work.PushNull().NativeCall(0, w.who).Op(Op_Pop);
    row.work(w, work);
    w.k.AddMethod(w.kid, "work", work);
    TAsm body;
    w.Init(body, "work");
    body.PushNull().NativeCall(0, w.who).Op(Op_Pop);
    w.StoreOnP(body, 1, "native_halted");
    w.CallOnP(body, "native_exec");
    w.StoreOnP(body, 2, "native_halted");
    w.CallOnP(body, "native_exec");
    w.StoreOnP(body, 3, "native_halted");
    // Logs the parent again after both execs, to show that the nested runs put the current process
    // back.
    body.PushNull().NativeCall(0, w.who).Op(Op_Pop);
    body.OwnField(4).PushInt(1).Op(Op_Subst).Op(Op_Pop).Op(Op_Halt);
    w.k.SetBody(w.parentClass, body);
    TProcess* pp = w.k.Spawn(w.parent);
    mevok::Run(pp, kStepBudget);

    // The parent finished within one run of its own.
    EXPECT_TRUE(pp->halted);
    EXPECT_EQ(pp->exitStatus, 0);
    EXPECT_EQ(TextOf(w.parent->Field(4)), "1");
    EXPECT_EQ(TextOf(w.parent->Field(1)), "0");
    EXPECT_EQ(TextOf(w.parent->Field(2)), row.h1);
    EXPECT_EQ(TextOf(w.parent->Field(3)), row.h2);
    EXPECT_EQ(TextOf(w.child->Field(0)), row.n);
    EXPECT_EQ(w.k.reporter.ErrorTexts(), row.reports);
    TProcess* cp = w.ChildProcess();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->exitStatus, row.exitStatus);
    // The parent, the child and the parent again: the child is current during its own run only.
    EXPECT_EQ(gWhoLog, (std::vector<TProcess*>{pp, cp, pp}));
    EXPECT_EQ(gRuntime.interpreter.currentProcess, nullptr);
    // A finished child is not freed by native_exec, so the test has to destroy it.
    DestroyProcess(cp);
  }
}

TEST(ProcessNatives, AProcessKilledOrFreedDuringItsOwnRunEndsAfterThatRun) {
  for (const char* native : {"native_kill", "native_free"}) {
    SCOPED_TRACE(native);
    ProcWorld w;
    // work() { this; native(self); after = 1; }
    TAsm work;
    // Leaves a temporary reference to the child on its own stack, so the cleanup after the run has
    // more to release than the receiver.
    work.Op(Op_PushThis);
    w.CallOnP(work, native);
    work.OwnField(1).PushInt(1).Op(Op_Subst).Op(Op_Pop).PushNull().Op(Op_Ret);
    w.k.AddMethod(w.kid, "work", work);
    TAsm body;
    w.Init(body, "work");
    w.CallOnP(body, "native_exec");
    w.StoreOnP(body, 1, "native_halted");
    // Acts on a child that is already killed or freed, and must leave the parent able to go on.
    w.CallOnP(body, "native_exec");
    body.OwnField(4).PushInt(1).Op(Op_Subst).Op(Op_Pop).Op(Op_Halt);
    w.k.SetBody(w.parentClass, body);
    // Taken before the parent is spawned. One more process afterwards is the parent alone, two
    // more are the parent and the killed child, whose record remains.
    int64_t processes = gRuntime.stats.processes;
    TProcess* pp = w.k.Spawn(w.parent);
    mevok::Run(pp, kStepBudget);
    EXPECT_TRUE(w.k.reporter.errors.empty());
    EXPECT_TRUE(pp->halted);
    EXPECT_EQ(TextOf(w.parent->Field(4)), "1");
    EXPECT_EQ(TextOf(w.parent->Field(1)), "1");
    // An unset field shows as "Variable" and its name, so this text means that the assignment to
    // after was not run.
    EXPECT_EQ(TextOf(w.child->Field(1)), "Variableafter");  // nothing ran after the call
    EXPECT_EQ(w.child->refCount, 1);                        // the parent's field
    TProcess* cp = w.ChildProcess();
    if (std::string(native) == "native_free") {
      EXPECT_EQ(cp, nullptr);  // $p no longer refers to a live process
      EXPECT_EQ(gRuntime.stats.processes, processes + 1);
    } else {
      ASSERT_NE(cp, nullptr);
      EXPECT_TRUE(cp->released);
      EXPECT_EQ(gRuntime.stats.processes, processes + 2);
      DestroyProcess(cp);
    }
  }
}

TEST(ProcessNatives, AChildFreeingItsRunningParentEndsTheParentAfterItsRun) {
  ProcWorld w;
  TValue* parentCell = GlobalCell("$parent");
  // work() { native_free($parent); after = 1; }  -- the child itself goes on
  TAsm work;
  // The parent is in the middle of its native_exec call at this point. Its stack has to last until
  // that run unwinds, so the release can only come later.
  work.PushNull().PushGlobal(parentCell).NativeCall(1, w.N("native_free")).Op(Op_Pop);
  work.OwnField(1).PushInt(1).Op(Op_Subst).Op(Op_Pop).PushNull().Op(Op_Ret);
  w.k.AddMethod(w.kid, "work", work);
  TAsm body;
  w.Init(body, "work");
  w.CallOnP(body, "native_exec");
  body.OwnField(4).PushInt(1).Op(Op_Subst).Op(Op_Pop).Op(Op_Halt);
  w.k.SetBody(w.parentClass, body);
  int64_t processes = gRuntime.stats.processes;
  TProcess* pp = CreateProcessFor(w.parent, nullptr);
  *parentCell = TValue::Native(pp);
  mevok::Run(pp, kStepBudget);  // pp is gone afterwards
  EXPECT_TRUE(w.k.reporter.errors.empty());
  EXPECT_EQ(HostAs<TProcess>(*parentCell), nullptr);
  // The child was not the one freed, so it runs on to its end after the call.
  EXPECT_EQ(TextOf(w.child->Field(1)), "1");
  // The parent stops once the exec returns, before it can set done.
  EXPECT_EQ(TextOf(w.parent->Field(4)), "Variabledone");
  EXPECT_EQ(w.parent->refCount, 0);
  EXPECT_EQ(gRuntime.interpreter.currentProcess, nullptr);
  TProcess* cp = w.ChildProcess();
  ASSERT_NE(cp, nullptr);
  EXPECT_TRUE(cp->halted);
  // Only the child is left, since the parent's record went away with its run.
  EXPECT_EQ(gRuntime.stats.processes, processes + 1);
  DestroyProcess(cp);
}

TEST(ProcessNatives, BadArgumentsAreHarmless) {
  using Build = void (*)(ProcWorld&, TAsm&);
  struct Row {
    const char* name;
    Build build;
    const char* h0;  // parent field h0 afterwards
    const char* done;
    std::vector<std::string> reports;
  };
  const std::vector<Row> rows = {
      {"natives given values that are not processes",
       [](ProcWorld& w, TAsm& a) {
         a.PushNull().PushInt(5).NativeCall(1, w.N("native_exec")).Op(Op_Pop);
         a.PushNull().PushNull().NativeCall(1, w.N("native_kill")).Op(Op_Pop);
         a.PushNull().PushString("s").NativeCall(1, w.N("native_free")).Op(Op_Pop);
         a.PushNull().Op(Op_PushThis).NativeCall(1, w.N("native_suspend")).Op(Op_Pop);
         a.PushNull().PushInt(5).NativeCall(1, w.N("native_proc_mark")).Op(Op_Pop);
         // A value that is not a process counts as halted, so a script waiting for it to end would
         // not wait for ever.
         a.OwnField(1).PushNull().PushInt(5).NativeCall(1, w.N("native_halted")).Op(Op_Subst).Op(Op_Pop);
       },
       "1",
       "1",
       {}},
      {"natives without arguments leave their slot",
       [](ProcWorld& w, TAsm& a) {
         // The result slot starts as 3 instead of null, so finding 3 in the field shows that the
         // native did not write to it.
         a.OwnField(1).PushInt(3).NativeCall(0, w.N("native_init")).Op(Op_Subst).Op(Op_Pop);
         for (const char* n : kProcessNativeNames) a.PushNull().NativeCall(0, w.N(n)).Op(Op_Pop);
       },
       "3",
       "1",
       {}},
      {"native_init of a non-object leaves its slot",
       [](ProcWorld& w, TAsm& a) {
         a.OwnField(1).PushInt(3).PushInt(5).NativeCall(1, w.N("native_init")).Op(Op_Subst).Op(Op_Pop);
       },
       "3",
       "1",
       {}},
      {"native_init with an unknown method stops the caller",
       [](ProcWorld& w, TAsm& a) {
         // The error is raised in the process that calls native_init. The parent therefore stops
         // here, and both h0 and done stay unset.
         a.PushNull().OwnFieldValue(0).PushString("nope").NativeCall(2, w.N("native_init")).Op(Op_Pop);
       },
       "Variableh0",
       "Variabledone",
       {"Methodnope is undefined."}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ProcWorld w;
    TAsm body;
    row.build(w, body);
    body.OwnField(4).PushInt(1).Op(Op_Subst).Op(Op_Pop).Op(Op_Halt);
    w.k.SetBody(w.parentClass, body);
    TProcess* pp = w.k.Spawn(w.parent);
    mevok::Run(pp, kStepBudget);
    // Holds for all rows: the last one is halted by its error, the others by Op_Halt.
    EXPECT_TRUE(pp->halted);
    EXPECT_EQ(TextOf(w.parent->Field(1)), row.h0);
    EXPECT_EQ(TextOf(w.parent->Field(4)), row.done);
    EXPECT_EQ(w.k.reporter.ErrorTexts(), row.reports);
  }
}

TEST(ProcessNatives, InitWithoutAMethodNameRunsTheClassBody) {
  // Covers a missing argument and an empty one, which must give the same result. The cast gives
  // both list entries the type const char*, which the loop needs to deduce one type.
  for (const char* method : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(method ? "empty name" : "no name");
    ProcWorld w;
    TAsm kidBody;
    // The value 100 can only come from the class body, as Kid has no method in this test.
    kidBody.OwnField(0).PushInt(100).Op(Op_Subst).Op(Op_Pop).Op(Op_Halt);
    w.k.SetBody(w.kid, kidBody);
    TAsm body;
    w.Init(body, method);
    w.CallOnP(body, "native_exec");
    body.Op(Op_Halt);
    w.k.SetBody(w.parentClass, body);
    mevok::Run(w.k.Spawn(w.parent), kStepBudget);
    EXPECT_TRUE(w.k.reporter.errors.empty());
    EXPECT_EQ(TextOf(w.child->Field(0)), "100");
    ASSERT_NE(w.ChildProcess(), nullptr);
    DestroyProcess(w.ChildProcess());
  }
}

TEST(ProcessNatives, BindingReportsNativesTheClassDoesNotDeclare) {
  TMiniKernel k;
  TClassRecord* c = k.NewClass("Proc2", k.object);
  TNativeFunction* init = k.AddNative(c, "native_init", NativeNotImplemented);
  TAsm script;
  script.PushNull().Op(Op_Ret);
  TNormalFunction* exec = k.AddMethod(c, "native_exec", script);  // a script function, not a native
  // Kept to show that binding does not alter a script function that happens to have the name of a
  // native.
  const uint8_t* execCode = exec->CodeStart();
  BindNativeTable(kProcessNatives, c);
  EXPECT_NE(init->entry, &NativeNotImplemented);
  EXPECT_EQ(exec->CodeStart(), execCode);
  std::vector<std::string> expected;
  // Only native_init is a declared native here. The other six names are reported, including
  // native_exec, which exists but is a script function.
  for (const char* name : kProcessNativeNames)
    if (std::string(name) != "native_init")
      expected.push_back(std::string("ClassProc2: native function") + name + " is undefined.");
  EXPECT_EQ(k.reporter.ErrorTexts(), expected);
}

}  // namespace
}  // namespace mevok::test
