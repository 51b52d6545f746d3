#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mini_kernel.h"
#include "runtime/convert.h"
#include "runtime/errors.h"
#include "runtime/sjis.h"
#include "runtime/valhelpers.h"

namespace mevok::test {
namespace {

// suspend(): what the Object native of that name does.
void YieldNative(TValue*, int32_t, int32_t) { Suspend(gRuntime.interpreter.currentProcess); }

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// ---------------------------------------------------------------------------
// Frames

TEST(Frames, LocalsAreNullAtEntryEvenOverAnOldFrame) {
  TMiniKernel k;
  TClassRecord* c = k.NewClass("F", k.object, {"r0", "r1", "r2"});
  // dirty(a, b) { var p = 5, q = 6; 7; 8; return 0; }
  TAsm dirty;
  dirty.Local(0).PushInt(5).Op(Op_Subst).Op(Op_Pop).Local(1).PushInt(6).Op(Op_Subst).Op(Op_Pop);
  dirty.PushInt(7).PushInt(8).PushInt(0).Op(Op_Ret);
  k.AddMethod(c, "dirty", dirty, {"a", "b"}, {"p", "q"});
  // look() { var u, v, w; r0 = u; r1 = v; r2 = w; return null; }
  TAsm look;
  for (int i = 0; i < 3; ++i) look.OwnField(i).LocalValue(i).Op(Op_Subst).Op(Op_Pop);
  look.PushNull().Op(Op_Ret);
  k.AddMethod(c, "look", look, {}, {"u", "v", "w"});
  // With no arguments, look's locals lie where dirty's frame record was.
  TAsm body;
  body.Op(Op_PushThis).PushInt(1).PushInt(2).DCall(2, Intern("dirty")).Op(Op_Pop);
  body.Op(Op_PushThis).DCall(0, Intern("look")).Op(Op_Pop).Op(Op_Halt);
  k.SetBody(c, body);
  TScriptObject* o = c->NewInstance();
  TProcess* p = k.Spawn(o);
  mevok::Run(p, kStepBudget);
  ASSERT_TRUE(p->halted);
  ASSERT_TRUE(k.reporter.errors.empty()) << k.reporter.errors[0].text;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(TextOf(o->Field(i)), "null") << "local " << i;
}

TEST(Frames, ArgumentsAndMissingArguments) {
  TMiniKernel k;
  TClassRecord* c = k.NewClass("A", k.object, {"a", "b", "after"});
  // take(p, q) { a = p; b = q; q = 9; p = 8; after = q; return p; }: a missing
  // argument reads null, and writing it lands in the dummy cell, not on the
  // caller's stack.
  TAsm take;
  take.OwnField(0).ArgValue(0).Op(Op_Subst).Op(Op_Pop);
  take.OwnField(1).Arg(1).Op(Op_Deref).Op(Op_Subst).Op(Op_Pop);
  take.Arg(1).PushInt(9).Op(Op_Subst).Op(Op_Pop);
  take.Arg(0).PushInt(8).Op(Op_Subst).Op(Op_Pop);
  take.OwnField(2).ArgValue(1).Op(Op_Subst).Op(Op_Pop);
  take.ArgValue(0).Op(Op_Ret);
  k.AddMethod(c, "take", take, {"p", "q"});

  struct Row {
    std::vector<int> args;
    const char* a;
    const char* b;
    const char* after;   // q read again after q = 9
    const char* result;  // p after p = 8
  };
  const Row rows[] = {
      {{1, 2}, "1", "2", "9", "8"},
      {{1}, "1", "null", "null", "8"},
      {{}, "null", "null", "null", "null"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args.size());
    // r = take(args...); the receiver slot and the caller's stack stay intact.
    TAsm body;
    body.Op(Op_PushThis);
    for (int n : row.args) body.PushInt(n);
    body.DCall(static_cast<int>(row.args.size()), Intern("take"));
    body.Op(Op_Ret);
    k.SetBody(c, body);
    TScriptObject* o = c->NewInstance();
    TProcess* p = k.Spawn(o);
    mevok::Run(p, kStepBudget);
    ASSERT_TRUE(p->halted);
    EXPECT_TRUE(k.reporter.errors.empty());
    EXPECT_EQ(TextOf(o->Field(0)), row.a);
    EXPECT_EQ(TextOf(o->Field(1)), row.b);
    EXPECT_EQ(TextOf(o->Field(2)), row.after);
    ASSERT_NE(p->resultSlot, nullptr);
    EXPECT_EQ(TextOf(*p->resultSlot), row.result);
    if (row.args.size() < 2) {
      EXPECT_EQ(TextOf(gRuntime.interpreter.dummyCell), row.args.empty() ? "8" : "9");
    }
  }
}

TEST(Frames, AReturnReleasesEachSlotOnceWhereCountsReachZero) {
  // f(a, b) { var l, m; l = new Thing(); m = new Thing(); return 5; } with one
  // more new Thing() left on the stack below the result: every local, that
  // temporary, both arguments and the receiver hold their object's last count.
  TMiniKernel k;
  TClassRecord* thing = k.NewClass("Thing", k.object);
  TClassRecord* c = k.NewClass("Ret", k.object);
  TAsm code;
  code.Local(0).PushNull().New(0, thing).Op(Op_Subst).Op(Op_Pop);
  code.Local(1).PushNull().New(0, thing).Op(Op_Subst).Op(Op_Pop);
  code.PushNull().New(0, thing).PushInt(5).Op(Op_Ret);
  TNormalFunction* f = k.AddMethod(c, "f", code, {"a", "b"}, {"l", "m"});
  TScriptObject* o = c->NewInstance();
  TScriptObject* a = thing->NewInstance();
  TScriptObject* b = thing->NewInstance();
  TProcess* p = k.Spawn(o, f, {TValue::Object(a), TValue::Object(b)});
  mevok::Run(p, kStepBudget);
  ASSERT_TRUE(p->halted);
  EXPECT_TRUE(k.reporter.errors.empty());
  ASSERT_NE(p->resultSlot, nullptr);
  EXPECT_EQ(TextOf(*p->resultSlot), "5");
  EXPECT_EQ(a->refCount, 0);
  EXPECT_EQ(b->refCount, 0);
  EXPECT_EQ(o->refCount, 0);
}

TEST(Frames, AReceiverHeldOnlyByTheCallIsReleasedAtItsReturn) {
  // run(t) { return t.f(t = null) + 1; }: the argument expression clears t,
  // so the receiver slot of f holds the object's last count, which f's return
  // gives up as the slot takes the result; run goes on from there.
  TMiniKernel k;
  TClassRecord* temp = k.NewClass("Temp", k.object);
  TAsm five;
  five.PushInt(5).Op(Op_Ret);
  k.AddMethod(temp, "f", five, {"x"});
  TClassRecord* c = k.NewClass("Driver", k.object);
  TAsm run;
  run.ArgValue(0).Arg(0).PushNull().Op(Op_Subst).DCall(1, Intern("f")).PushInt(1).Op(Op_Add).Op(Op_Ret);
  TNormalFunction* f = k.AddMethod(c, "run", run, {"t"});
  TScriptObject* t = temp->NewInstance();
  TProcess* p = k.Spawn(c->NewInstance(), f, {TValue::Object(t)});
  ASSERT_EQ(t->refCount, 1);
  mevok::Run(p, kStepBudget);
  ASSERT_TRUE(p->halted);
  EXPECT_TRUE(k.reporter.errors.empty()) << k.reporter.errors[0].text;
  ASSERT_NE(p->resultSlot, nullptr);
  EXPECT_EQ(TextOf(*p->resultSlot), "6");
  EXPECT_EQ(t->refCount, 0);
}

TEST(Frames, DeepRecursionStopsWithStackOverflow) {
  TMiniKernel k;
  TClassRecord* c = k.NewClass("Rec", k.object, {"n"});
  // rec() { n += 1; this.rec(); }
  TAsm rec;
  rec.Point("12").OwnField(0).PushInt(1).Op(Op_AddSubst).Op(Op_Pop);
  rec.Op(Op_PushThis).DCall(0, Intern("rec")).Op(Op_Pop).PushNull().Op(Op_Ret);
  TFunction* f = k.AddMethod(c, "rec", rec);
  TScriptObject* o = c->NewInstance();
  TProcess* p = k.Spawn(o, f);
  mevok::Run(p, kStepBudget);
  EXPECT_TRUE(p->halted);
  EXPECT_TRUE(p->released);
  EXPECT_EQ(p->exitStatus, 2);
  ASSERT_EQ(k.reporter.ErrorTexts(), std::vector<std::string>{"Stack Overflow."});
  // 1024 bytes: the bottom frame leaves the top at 984; each call takes 40
  // bytes (receiver + frame record - the slot above local 0), and the 23rd
  // would leave 64 < 100 bytes.
  EXPECT_EQ(TextOf(o->Field(0)), "23");
  const TTrace& trace = k.reporter.errors[0].trace;
  ASSERT_EQ(trace.size(), 23u);
  EXPECT_EQ(trace[0].position, "12");
  EXPECT_EQ(trace[0].source, "/test/Rec.mevok");
  EXPECT_EQ(trace[0].className, "classes.Rec");
  // The kill released every receiver slot.
  EXPECT_EQ(o->refCount, 0);
}

TEST(Frames, LongPushSequenceStopsWithStackOverflow) {
  TMiniKernel k;
  TClassRecord* c = k.NewClass("Pusher", k.object);
  TAsm body;
  for (int i = 0; i < 200; ++i) body.Op(Op_PushThis);
  body.Op(Op_Halt);
  k.SetBody(c, body);
  TScriptObject* o = c->NewInstance();
  TProcess* p = k.Spawn(o);
  mevok::Run(p, kStepBudget);
  EXPECT_TRUE(p->halted);
  EXPECT_EQ(p->exitStatus, 2);
  EXPECT_EQ(k.reporter.ErrorTexts(), std::vector<std::string>{"Stack Overflow."});
  EXPECT_EQ(o->refCount, 0);
}

// ---------------------------------------------------------------------------
// Slices: the step budget and suspension

TEST(Slices, AForeverLoopRunsExactlyTheBudgetAndResumesWhereItStopped) {
  TMiniKernel k;
  TClassRecord* c = k.NewClass("Loop", k.object, {"once", "n"});
  // once += 1; for (;;) n += 1;
  TAsm body;
  auto top = body.NewLabel();
  body.OwnField(0).PushInt(1).Op(Op_AddSubst).Op(Op_Pop);
  body.Bind(top).OwnField(1).PushInt(1).Op(Op_AddSubst).Op(Op_Pop).Jump(Op_Jump, top);
  std::vector<int32_t> starts = body.Starts();
  k.SetBody(c, body);
  TScriptObject* o = c->NewInstance();
  TProcess* p = k.Spawn(o);
  const uint8_t* code = c->bodyCode->Start();

  // Run 1: 4 prefix instructions, then 123452 loop instructions = 24690 whole
  // rounds and 2 more, so the next one is the third of the loop (AddSubst).
  gRuntime.interpreter.preempted = false;
  gRuntime.interpreter.preemptedClass.clear();
  mevok::Run(p, kStepBudget);
  EXPECT_FALSE(p->halted);
  EXPECT_TRUE(gRuntime.interpreter.preempted);
  EXPECT_EQ(gRuntime.interpreter.preemptedClass, "Loop");
  EXPECT_EQ(p->sliceSteps, kStepBudget);
  EXPECT_EQ(TextOf(o->Field(1)), "24690");
  EXPECT_EQ(p->pc - code, starts[4 + 2]);

  // Run 2 goes on from there: 246908 loop instructions in all.
  mevok::Run(p, kStepBudget);
  EXPECT_EQ(TextOf(o->Field(0)), "1");
  EXPECT_EQ(TextOf(o->Field(1)), "49382");
  EXPECT_EQ(p->pc - code, starts[4 + 3]);
  EXPECT_TRUE(k.reporter.errors.empty());
}

TEST(Slices, LocalIncrementStatementsStopAfterEachOfTheirInstructions) {
  // count() { var i, x; i += 5; i += -2; x = 1.5; x += 1; r = i + x; return null; }
  // (The integer increments of i run as one step when the slice has room.)
  TMiniKernel k;
  TClassRecord* c = k.NewClass("Count", k.object, {"r"});
  TAsm code;
  code.Local(0).PushInt(0).Op(Op_Subst).Op(Op_Pop);
  code.Local(0).PushInt(5).Op(Op_AddSubst).Op(Op_Pop);
  code.Local(0).PushInt(-2).Op(Op_AddSubst).Op(Op_Pop);
  code.Local(1).PushFloat(1.5f).Op(Op_Subst).Op(Op_Pop);
  code.Local(1).PushInt(1).Op(Op_AddSubst).Op(Op_Pop);
  code.OwnField(0).LocalValue(0).LocalValue(1).Op(Op_Add).Op(Op_Subst).Op(Op_Pop);
  code.PushNull().Op(Op_Ret);
  std::vector<int32_t> starts = code.Starts();
  TNormalFunction* count = k.AddMethod(c, "count", code, {}, {"i", "x"});
  const int instructions = static_cast<int>(starts.size());
  for (int budget = 1; budget < instructions; ++budget) {
    TScriptObject* o = c->NewInstance();
    TProcess* p = k.Spawn(o, count);
    mevok::Run(p, budget);
    EXPECT_EQ(p->pc - count->CodeStart(), starts[budget]) << "budget " << budget;
    EXPECT_EQ(p->sliceSteps, budget);
    k.RunToEnd(p);
    EXPECT_EQ(TextOf(o->Field(0)), "5.5") << "budget " << budget;
  }
  EXPECT_TRUE(k.reporter.errors.empty());
}

TEST(Slices, IntegerOperandSequencesStopAfterEachOfTheirInstructions) {
  // f(n) { var i; i = n - 1; r = i + 3; if (n < 2) r = 0; if (i <= 9) r = -1; s = n - 2;
  //        t = i * 3 + n % 4; u = n - i; if (i < n) u += 10; if (n != i) u += 100;
  //        u = u + i * n; return null; }
  // (An integer variable, a constant or another integer variable and the
  // operator or comparison with its jump run as one step when the slice has room.)
  TMiniKernel k;
  TClassRecord* c = k.NewClass("Ops", k.object, {"r", "s", "t", "u"});
  TAsm code;
  auto skip1 = code.NewLabel();
  auto skip2 = code.NewLabel();
  auto skip3 = code.NewLabel();
  auto skip4 = code.NewLabel();
  code.Local(0).ArgValue(0).PushInt(1).Op(Op_Sub).Op(Op_Subst).Op(Op_Pop);
  code.OwnField(0).LocalValue(0).PushInt(3).Op(Op_Add).Op(Op_Subst).Op(Op_Pop);
  code.ArgValue(0).PushInt(2).Op(Op_LT).Jump(Op_JumpZero, skip1);
  code.OwnField(0).PushInt(0).Op(Op_Subst).Op(Op_Pop);
  code.Bind(skip1).LocalValue(0).PushInt(9).Op(Op_LTE).Jump(Op_JumpZero, skip2);
  code.OwnField(0).PushInt(-1).Op(Op_Subst).Op(Op_Pop);
  code.Bind(skip2).OwnField(1).ArgValue(0).PushInt(2).Op(Op_Sub).Op(Op_Subst).Op(Op_Pop);
  code.OwnField(2).LocalValue(0).PushInt(3).Op(Op_Mul).ArgValue(0).PushInt(4).Op(Op_Mod).Op(Op_Add);
  code.Op(Op_Subst).Op(Op_Pop);
  code.OwnField(3).ArgValue(0).LocalValue(0).Op(Op_Sub).Op(Op_Subst).Op(Op_Pop);
  code.LocalValue(0).ArgValue(0).Op(Op_LT).Jump(Op_JumpZero, skip3);
  code.OwnField(3).PushInt(10).Op(Op_AddSubst).Op(Op_Pop);
  code.Bind(skip3).ArgValue(0).LocalValue(0).Op(Op_NEQ).Jump(Op_JumpZero, skip4);
  code.OwnField(3).PushInt(100).Op(Op_AddSubst).Op(Op_Pop);
  code.Bind(skip4).OwnField(3).OwnFieldValue(3).LocalValue(0).ArgValue(0).Op(Op_Mul).Op(Op_Add);
  code.Op(Op_Subst).Op(Op_Pop);
  code.PushNull().Op(Op_Ret);
  std::vector<int32_t> starts = code.Starts();
  TNormalFunction* f = k.AddMethod(c, "f", code, {"n"}, {"i"});
  const int instructions = static_cast<int>(starts.size());
  // n = 1: both tests hold, every instruction runs in order.
  for (int budget = 1; budget < instructions; ++budget) {
    TScriptObject* o = c->NewInstance();
    TProcess* p = k.Spawn(o, f, {TValue::Int(1)});
    mevok::Run(p, budget);
    EXPECT_EQ(p->pc - f->CodeStart(), starts[budget]) << "budget " << budget;
    EXPECT_EQ(p->sliceSteps, budget);
    k.RunToEnd(p);
    EXPECT_EQ(TextOf(o->Field(0)), "-1") << "budget " << budget;
    EXPECT_EQ(TextOf(o->Field(1)), "-1") << "budget " << budget;
    EXPECT_EQ(TextOf(o->Field(2)), "1") << "budget " << budget;
    EXPECT_EQ(TextOf(o->Field(3)), "111") << "budget " << budget;
  }
  // n = 10 and n = 20 take one jump and both; a negative n has a negative remainder.
  struct Row {
    int n;
    const char* r;
    const char* t;
  };
  for (const Row& row : {Row{10, "-1", "29"}, Row{20, "22", "57"}, Row{-6, "-1", "-23"}}) {
    TScriptObject* o = c->NewInstance();
    TProcess* p = k.Spawn(o, f, {TValue::Int(row.n)});
    k.RunToEnd(p);
    EXPECT_EQ(TextOf(o->Field(0)), row.r) << "n " << row.n;
    EXPECT_EQ(TextOf(o->Field(1)), std::to_string(row.n - 2)) << "n " << row.n;
    EXPECT_EQ(TextOf(o->Field(2)), row.t) << "n " << row.n;
    EXPECT_EQ(TextOf(o->Field(3)), std::to_string(111 + (row.n - 1) * row.n)) << "n " << row.n;
  }
  EXPECT_TRUE(k.reporter.errors.empty());
}

TEST(Slices, StringLiteralPlusVariableStopsAfterEachOfItsInstructions) {
  // f(n) { var i, x, s, o; i = 7; x = 1.5; s = "ab"; o = null;
  //        r = "k" + i; t = "k" + n; u = "x" + s; v = "y" + x; w = "q" + o; return null; }
  // (A literal, a variable holding a number or a String and the + run as one
  // step when the slice has room; a null variable takes the ordinary path.)
  TMiniKernel k;
  TClassRecord* c = k.NewClass("Texts", k.object, {"r", "t", "u", "v", "w"});
  TAsm code;
  code.Local(0).PushInt(7).Op(Op_Subst).Op(Op_Pop);
  code.Local(1).PushFloat(1.5f).Op(Op_Subst).Op(Op_Pop);
  code.Local(2).PushString("ab").Op(Op_Subst).Op(Op_Pop);
  code.Local(3).PushNull().Op(Op_Subst).Op(Op_Pop);
  code.OwnField(0).PushString("k").LocalValue(0).Op(Op_Add).Op(Op_Subst).Op(Op_Pop);
  code.OwnField(1).PushString("k").ArgValue(0).Op(Op_Add).Op(Op_Subst).Op(Op_Pop);
  code.OwnField(2).PushString("x").LocalValue(2).Op(Op_Add).Op(Op_Subst).Op(Op_Pop);
  code.OwnField(3).PushString("y").LocalValue(1).Op(Op_Add).Op(Op_Subst).Op(Op_Pop);
  code.OwnField(4).PushString("q").LocalValue(3).Op(Op_Add).Op(Op_Subst).Op(Op_Pop);
  code.PushNull().Op(Op_Ret);
  std::vector<int32_t> starts = code.Starts();
  TNormalFunction* f = k.AddMethod(c, "f", code, {"n"}, {"i", "x", "s", "o"});
  const int instructions = static_cast<int>(starts.size());
  for (int budget = 1; budget <= instructions; ++budget) {
    TScriptObject* o = c->NewInstance();
    TProcess* p = k.Spawn(o, f, {TValue::Int(-3)});
    mevok::Run(p, budget);
    if (budget < instructions) {
      EXPECT_EQ(p->pc - f->CodeStart(), starts[budget]) << "budget " << budget;
      EXPECT_EQ(p->sliceSteps, budget);
    }
    k.RunToEnd(p);
    const char* want[] = {"k7", "k-3", "xab", "y1.5", "q"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(TextOf(o->Field(i)), want[i]) << "budget " << budget << " field " << i;
  }
  EXPECT_TRUE(k.reporter.errors.empty());
}

TEST(Slices, ASliceOfNStepsEndsWhereNSingleStepsEnd) {
  // f(n) { var i, x; s = null; x = 0.5; i = 1; r = n; r += x; if (i < n) r = 0;
  //        if (x < n) r += 1; if (i != n) s = i; g(n - 1); g(n - 1); return null; }
  // Comparisons of two variables with their jump, assignment and increment
  // statements with their pop, and calls by name and by slot, each with both
  // outcomes: a run of one step at a time takes none of the shortcuts that
  // join instructions. (Every case runs the same code again: the call sites
  // enter the function they remembered.)
  TMiniKernel k;
  TClassRecord* c = k.NewClass("Steps", k.object, {"r", "s", "t"});
  TAsm g;
  g.OwnField(2).ArgValue(0).PushInt(2).Op(Op_Mul).Op(Op_Subst).Op(Op_Pop).ArgValue(0).Op(Op_Ret);
  k.AddMethod(c, "g", g, {"m"});
  TAsm code;
  auto skip1 = code.NewLabel();
  auto skip2 = code.NewLabel();
  auto skip3 = code.NewLabel();
  code.OwnField(1).PushNull().Op(Op_Subst).Op(Op_Pop);
  code.Local(1).PushFloat(0.5f).Op(Op_Subst).Op(Op_Pop);
  code.Local(0).PushInt(1).Op(Op_Subst).Op(Op_Pop);
  code.OwnField(0).ArgValue(0).Op(Op_Subst).Op(Op_Pop);
  code.OwnField(0).LocalValue(1).Op(Op_AddSubst).Op(Op_Pop);
  code.LocalValue(0).ArgValue(0).Op(Op_LT).Jump(Op_JumpZero, skip1);
  code.OwnField(0).PushInt(0).Op(Op_Subst).Op(Op_Pop);
  code.Bind(skip1).LocalValue(1).ArgValue(0).Op(Op_LT).Jump(Op_JumpZero, skip2);
  code.OwnField(0).PushInt(1).Op(Op_AddSubst).Op(Op_Pop);
  code.Bind(skip2).LocalValue(0).ArgValue(0).Op(Op_NEQ).Jump(Op_JumpZero, skip3);
  code.OwnField(1).LocalValue(0).Op(Op_Subst).Op(Op_Pop);
  code.Bind(skip3).Op(Op_PushThis).ArgValue(0).PushInt(1).Op(Op_Sub).DCall(1, Intern("g")).Op(Op_Pop);
  code.Op(Op_PushThis).ArgValue(0).PushInt(1).Op(Op_Sub).SCall(1, c->NamedSlot("g")).Op(Op_Pop);
  code.PushNull().Op(Op_Ret);
  TNormalFunction* f = k.AddMethod(c, "f", code, {"n"}, {"i", "x"});

  struct Row {
    int n;
    const char* r;
    const char* s;
  };
  for (const Row& row : {Row{3, "1", "1"}, Row{1, "2.5", "null"}, Row{0, "0.5", "1"}}) {
    SCOPED_TRACE(row.n);
    int steps = 0;
    for (bool done = false; !done; ++steps) {
      TScriptObject* stepped = c->NewInstance();
      TProcess* one = k.Spawn(stepped, f, {TValue::Int(row.n)});
      for (int i = 0; i < steps + 1 && !one->halted; ++i) mevok::Run(one, 1);
      TScriptObject* sliced = c->NewInstance();
      TProcess* whole = k.Spawn(sliced, f, {TValue::Int(row.n)});
      mevok::Run(whole, steps + 1);
      ASSERT_EQ(whole->halted, one->halted) << "budget " << steps + 1;
      done = whole->halted;
      if (!done) {
        EXPECT_EQ(whole->pc, one->pc) << "budget " << steps + 1;
        EXPECT_EQ(whole->StackEnd() - whole->sp, one->StackEnd() - one->sp) << "budget " << steps + 1;
        EXPECT_EQ(whole->sliceSteps, steps + 1);
      }
      k.RunToEnd(one);
      k.RunToEnd(whole);
      for (TScriptObject* o : {stepped, sliced}) {
        EXPECT_EQ(TextOf(o->Field(0)), row.r) << "budget " << steps + 1;
        EXPECT_EQ(TextOf(o->Field(1)), row.s) << "budget " << steps + 1;
        EXPECT_EQ(TextOf(o->Field(2)), std::to_string(2 * (row.n - 1))) << "budget " << steps + 1;
      }
    }
    EXPECT_GT(steps, 20);
  }
  EXPECT_TRUE(k.reporter.errors.empty());
}

TEST(Slices, CountingLoopsStopAfterEachOfTheirInstructions) {
  // f(n) { var i, x, k, j; r = 0; x = 2.5; k = 3; j = 0;
  //        for (i = 0; i < n; i++) r += 1;        for (i = 0; i <= x; i++) r += 10;
  //        for (i = 5; i != k; i += -1) r += 100; for (i = 0; i < 2; i++) r += 1000;
  //        for (i = 0; j < 2; i++) j += 1;        s = i; return null; }
  // (The step, the jump back and the loop's test of the same local, against
  // an argument, a local holding a number or a constant, run as one step when
  // the slice has room; the last loop tests another local and never does.)
  TMiniKernel k;
  TClassRecord* c = k.NewClass("Loops", k.object, {"r", "s"});
  TAsm code;
  code.OwnField(0).PushInt(0).Op(Op_Subst).Op(Op_Pop);
  code.Local(1).PushFloat(2.5f).Op(Op_Subst).Op(Op_Pop);
  code.Local(2).PushInt(3).Op(Op_Subst).Op(Op_Pop);
  code.Local(3).PushInt(0).Op(Op_Subst).Op(Op_Pop);
  struct Loop {
    int from, step;
    std::function<void(TAsm&)> bound;
    TOpcode test;
    int add;
    int counter = 0;
  };
  const Loop loops[] = {
      {0, 1, [](TAsm& a) { a.ArgValue(0); }, Op_LT, 1},
      {0, 1, [](TAsm& a) { a.LocalValue(1); }, Op_LTE, 10},
      {5, -1, [](TAsm& a) { a.LocalValue(2); }, Op_NEQ, 100},
      {0, 1, [](TAsm& a) { a.PushInt(2); }, Op_LT, 1000},
      {0, 1, [](TAsm& a) { a.PushInt(2); }, Op_LT, 0, 3},
  };
  for (const Loop& l : loops) {
    auto top = code.NewLabel(), end = code.NewLabel();
    code.Local(0).PushInt(l.from).Op(Op_Subst).Op(Op_Pop);
    code.Bind(top).LocalValue(l.counter);
    l.bound(code);
    code.Op(l.test).Jump(Op_JumpZero, end);
    if (l.add)
      code.OwnField(0).PushInt(l.add).Op(Op_AddSubst).Op(Op_Pop);
    else
      code.Local(3).PushInt(1).Op(Op_AddSubst).Op(Op_Pop);
    code.Local(0).PushInt(l.step).Op(Op_AddSubst).Op(Op_Pop).Jump(Op_Jump, top).Bind(end);
  }
  code.OwnField(1).LocalValue(0).Op(Op_Subst).Op(Op_Pop);
  code.PushNull().Op(Op_Ret);
  TNormalFunction* f = k.AddMethod(c, "f", code, {"n"}, {"i", "x", "k", "j"});

  for (int n : {3, 0}) {
    SCOPED_TRACE(n);
    int steps = 0;
    for (bool done = false; !done; ++steps) {
      TScriptObject* stepped = c->NewInstance();
      TProcess* one = k.Spawn(stepped, f, {TValue::Int(n)});
      for (int i = 0; i < steps + 1 && !one->halted; ++i) mevok::Run(one, 1);
      TScriptObject* sliced = c->NewInstance();
      TProcess* whole = k.Spawn(sliced, f, {TValue::Int(n)});
      mevok::Run(whole, steps + 1);
      ASSERT_EQ(whole->halted, one->halted) << "budget " << steps + 1;
      done = whole->halted;
      if (!done) {
        EXPECT_EQ(whole->pc, one->pc) << "budget " << steps + 1;
        EXPECT_EQ(whole->sliceSteps, steps + 1);
      }
      k.RunToEnd(one);
      k.RunToEnd(whole);
      for (TScriptObject* o : {stepped, sliced}) {
        EXPECT_EQ(TextOf(o->Field(0)), std::to_string(2230 + n)) << "budget " << steps + 1;
        EXPECT_EQ(TextOf(o->Field(1)), "2") << "budget " << steps + 1;
      }
    }
    EXPECT_GT(steps, 100);
  }
  EXPECT_TRUE(k.reporter.errors.empty());
}

TEST(Slices, ANativeSuspendEndsTheSliceAfterItsInstruction) {
  TMiniKernel k;
  TClassRecord* c = k.NewClass("Y", k.object, {"n"});
  TNativeFunction* yield = k.AddNative(c, "suspend", YieldNative);
  // n += 1; suspend(); n += 1; suspend(); halt
  TAsm body;
  for (int i = 0; i < 2; ++i)
    body.OwnField(0).PushInt(1).Op(Op_AddSubst).Op(Op_Pop).PushNull().NativeCall(0, yield).Op(Op_Pop);
  body.Op(Op_Halt);
  k.SetBody(c, body);
  TScriptObject* o = c->NewInstance();
  TProcess* p = k.Spawn(o);

  gRuntime.interpreter.preempted = false;
  mevok::Run(p, kStepBudget);
  EXPECT_EQ(TextOf(o->Field(0)), "1");
  EXPECT_FALSE(p->halted);
  EXPECT_TRUE(p->yieldRequested);
  EXPECT_EQ(p->sliceSteps, 6);  // the slice is cut to the instructions it used
  EXPECT_FALSE(gRuntime.interpreter.preempted);
  EXPECT_EQ(gRuntime.interpreter.currentProcess, nullptr);

  mevok::Run(p, kStepBudget);
  EXPECT_EQ(TextOf(o->Field(0)), "2");
  EXPECT_FALSE(p->halted);
  mevok::Run(p, kStepBudget);
  EXPECT_TRUE(p->halted);
  EXPECT_EQ(p->exitStatus, 0);
  EXPECT_FALSE(gRuntime.interpreter.preempted);
  EXPECT_TRUE(k.reporter.errors.empty());
}

// ---------------------------------------------------------------------------
// Warnings

TEST(Warnings, EachIsShownOnceUntilADifferentOneIsShown) {
  TMiniKernel k;
  TClassRecord* c = k.NewClass("W", k.object, {"e", "r", "u"});
  TNativeFunction* yield = k.AddNative(c, "suspend", YieldNative);
  const int e = 0, r = 1, u = 2;
  const int32_t foo = Intern("foo");
  TAsm body;
  body.Point("3");
  body.OwnField(e).PushNull().MemberValue(foo).Op(Op_Subst).Op(Op_Pop);                  // null.foo: warns
  body.PushNull().NativeCall(0, yield).Op(Op_Pop);                                       // next frame
  body.OwnField(e).PushNull().MemberValue(foo).Op(Op_Subst).Op(Op_Pop);                  // the same: nothing
  body.PushInt(5).MemberValue(foo).Op(Op_Pop);                                           // 5.foo: warns
  body.OwnField(r).OwnFieldValue(e).MemberValue(Intern("bar")).Op(Op_Subst).Op(Op_Pop);  // error.bar: nothing
  body.OwnFieldValue(e).Member(Intern("bar")).Op(Op_Pop);                                // by reference: nothing
  body.PushNull().MemberValue(foo).Op(Op_Pop);                                           // null.foo again: warns
  body.Op(Op_PushThis).MemberValue(Intern("nope")).Op(Op_Pop);                           // no such field
  body.OwnFieldValue(u).MemberValue(foo).Op(Op_Pop);                                     // unset field
  body.Op(Op_Halt);
  k.SetBody(c, body);
  TScriptObject* o = c->NewInstance();
  TProcess* p = k.Spawn(o);
  mevok::Run(p, kStepBudget);
  EXPECT_EQ(k.reporter.errors.size(), 1u);
  mevok::Run(p, kStepBudget);
  EXPECT_TRUE(p->halted);
  EXPECT_EQ(p->exitStatus, 0);
  const std::string nullFoo = "null is not Object. Fieldfoo cannot be read.";
  EXPECT_EQ(k.reporter.ErrorTexts(),
            (std::vector<std::string>{nullFoo, "5 is not Object. Fieldfoo cannot be read.", nullFoo,
                                      "Variablenope is not defined.",
                                      "Variableu is not initialized. Fieldfoo cannot be read."}));
  EXPECT_EQ(k.reporter.errors[0].trace.size(), 1u);
  EXPECT_EQ(TextOf(o->Field(e)), "Error #0");
  EXPECT_EQ(TextOf(o->Field(r)), "Error #0");
}

// ---------------------------------------------------------------------------
// Runtime errors: each kills only the process it happens in.

TProcess* gChild = nullptr;
TProcess* gCurrentAfterChild = nullptr;
void RunChildNative(TValue*, int32_t, int32_t) {
  mevok::Run(gChild, kStepBudget);
  gCurrentAfterChild = gRuntime.interpreter.currentProcess;
}
void FailNative(TValue*, int32_t, int32_t) { throw ERuntimeError("boom"); }
TScriptObject* gLowered = nullptr;
void LowerNative(TValue*, int32_t, int32_t) { gLowered->refCount = 1; }

struct ErrorWorld {
  TMiniKernel k;
  TClassRecord* child = k.NewClass("Child", k.object, {"f"});
  TClassRecord* parent = k.NewClass("Parent", k.object, {"done"});
  TClassRecord* thing = k.NewClass("Thing", k.object);
  TClassRecord* raw = k.NewClass("Raw", k.object);
  TNativeFunction* nat = k.AddNative(child, "nat", [](TValue*, int32_t, int32_t) {});
  TNativeFunction* unbound = k.AddNative(child, "unbound", NativeNotImplemented);
  TNativeFunction* failing = k.AddNative(child, "failing", FailNative);
  TNativeFunction* runChild = k.AddNative(parent, "runChild", RunChildNative);
  TNativeFunction* lower = k.AddNative(child, "lower", LowerNative);
  TScriptObject* x = thing->NewInstance();
  TValue* cell = GlobalCell("$v");

  ErrorWorld() {
    raw->compiled = false;
    TAsm rec;
    rec.Op(Op_PushThis).DCall(0, Intern("rec")).Op(Op_Ret);
    k.AddMethod(child, "rec", rec);
    // drop(a, b) { lower(); return null; }
    TAsm drop;
    drop.PushNull().NativeCall(0, lower).Op(Op_Pop).PushNull().Op(Op_Ret);
    k.AddMethod(child, "drop", drop, {"a", "b"});
  }
};

using ErrorBuild = void (*)(ErrorWorld&, TAsm&);

TEST(RuntimeErrors, EachKillsOnlyItsProcessAndIsReportedWithATrace) {
  struct Row {
    const char* name;
    ErrorBuild build;
    // {x} and {raw}: the text forms of those. A lookup that fails by name
    // warns first, then stops with the same text.
    std::vector<std::string> reports;
  };
  const std::string forIn = "\"Cannot apply \"\"for in ..\"\" to non-Array Value.\"";
  const std::vector<Row> rows = {
      {"a release below zero",
       [](ErrorWorld& w, TAsm& a) {
         w.x->refCount = 0;  // f holds x, but the count says nobody does
         a.OwnField(0).PushNull().Op(Op_Subst);
       },
       {"{x}:negative reference count "}},
      {"a release below zero on return",
       [](ErrorWorld& w, TAsm& a) {
         // drop(f, f) has x's count lowered to 1 though both arguments hold
         // it: its return takes b to 0, then a below.
         gLowered = w.x;
         a.Op(Op_PushThis).OwnFieldValue(0).OwnFieldValue(0).DCall(2, Intern("drop")).Op(Op_Pop);
       },
       {"{x}:negative reference count "}},
      {"deep recursion", [](ErrorWorld&, TAsm& a) { a.Op(Op_PushThis).DCall(0, Intern("rec")); }, {"Stack Overflow."}},
      {"Op_DCall finding a native",
       [](ErrorWorld&, TAsm& a) { a.Op(Op_PushThis).DCall(0, Intern("nat")); },
       {"Native\x8a\xd6\x90\x94nat cannot be invoked."}},
      {"method and _errorHook missing",
       [](ErrorWorld&, TAsm& a) { a.Op(Op_PushThis).DCall(0, Intern("zap")); },
       {"Methodzap is not defined.", "Methodzap is not defined."}},
      {"call on a non-object without Object._errorHook",
       [](ErrorWorld&, TAsm& a) { a.PushInt(5).DCall(0, Intern("zap")); },
       {"5 is not Object. Methodzap cannot be called.", "5 is not Object. Methodzap cannot be called."}},
      {"call on an error value: no warning",
       [](ErrorWorld&, TAsm& a) { a.Push(TValue::Error(0)).DCall(0, Intern("zap")); },
       {"Error #0 is not Object. Methodzap cannot be called."}},
      {"for in over the integer 5",
       [](ErrorWorld& w, TAsm& a) { a.GlobalRef(w.cell).PushInt(5).Op(Op_InitForIn); },
       {forIn}},
      {"for in over a non-Array object",
       [](ErrorWorld& w, TAsm& a) { a.GlobalRef(w.cell).Op(Op_PushThis).Op(Op_InitForIn); },
       {forIn}},
      {"division by zero", [](ErrorWorld&, TAsm& a) { a.PushInt(1).PushInt(0).Op(Op_Div); }, {"Division by zero"}},
      {"float overflow",
       [](ErrorWorld&, TAsm& a) { a.PushFloat(3e38f).PushFloat(3e38f).Op(Op_Mul); },
       {"Floating point overflow"}},
      {"a failing native", [](ErrorWorld& w, TAsm& a) { a.PushNull().NativeCall(0, w.failing); }, {"boom"}},
      {"an unbound native",
       [](ErrorWorld& w, TAsm& a) { a.PushNull().NativeCall(0, w.unbound); },
       {"native Method is not implemented."}},
      {"an instance of an uncompiled class",
       [](ErrorWorld& w, TAsm& a) { a.PushNull().New(0, w.raw); },
       {"Class{raw}" + Sjis("はコンパイルが完了していないため、インスタンスを生成できません")}},
      {"opcode 49", [](ErrorWorld&, TAsm& a) { a.Op(static_cast<TOpcode>(49)); }, {"Invalid Code"}},
      {"opcode 0xFFFFFFFF", [](ErrorWorld&, TAsm& a) { a.Op(static_cast<TOpcode>(-1)); }, {"Invalid Code"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ErrorWorld w;
    TScriptObject* child = w.child->NewInstance();
    child->Field(0) = TValue::Object(w.x);
    w.x->refCount = 1;
    TAsm code;
    code.Point("7").PushNull().Op(Op_Pop);
    row.build(w, code);
    code.Op(Op_Halt);
    w.k.SetBody(w.child, code);
    // The parent runs the child and goes on: done = 1.
    TAsm parentCode;
    parentCode.PushNull().NativeCall(0, w.runChild).Op(Op_Pop);
    parentCode.OwnField(0).PushInt(1).Op(Op_Subst).Op(Op_Pop).Op(Op_Halt);
    w.k.SetBody(w.parent, parentCode);
    TScriptObject* parent = w.parent->NewInstance();
    gChild = w.k.Spawn(child);
    TProcess* pp = w.k.Spawn(parent);
    gCurrentAfterChild = nullptr;
    mevok::Run(pp, kStepBudget);

    std::vector<std::string> expected;
    for (const auto& text : row.reports)
      expected.push_back(Replace(Replace(text, "{x}", TextOf(TValue::Object(w.x))), "{raw}", w.raw->HandleText()));
    EXPECT_EQ(w.k.reporter.ErrorTexts(), expected);
    ASSERT_FALSE(w.k.reporter.errors.empty());
    const TTrace& trace = w.k.reporter.errors.back().trace;
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().position, "7");
    EXPECT_TRUE(gChild->halted);
    EXPECT_TRUE(gChild->released);
    EXPECT_EQ(gChild->exitStatus, 2);
    EXPECT_EQ(child->refCount, 0);
    EXPECT_EQ(gCurrentAfterChild, pp);
    EXPECT_TRUE(pp->halted);
    EXPECT_EQ(pp->exitStatus, 0);
    EXPECT_EQ(TextOf(parent->Field(0)), "1");
    EXPECT_EQ(gRuntime.interpreter.currentProcess, nullptr);
  }
  gChild = nullptr;
}

TEST(RuntimeErrors, TraceListsEveryFrameFromTheInnermost) {
  TMiniKernel k;
  TClassRecord* c = k.NewClass("Tr", k.object);
  TAsm boom;
  boom.Point("20").PushInt(1).PushInt(0).Point("25").Op(Op_Div).Op(Op_Ret);
  k.AddMethod(c, "boom", boom);
  TAsm body;
  body.Point("10").Op(Op_PushThis).DCall(0, Intern("boom")).Point("15").Op(Op_Halt);
  k.SetBody(c, body);
  TProcess* p = k.Spawn(c->NewInstance());
  mevok::Run(p, kStepBudget);
  ASSERT_EQ(k.reporter.errors.size(), 1u);
  const TTrace& t = k.reporter.errors[0].trace;
  ASSERT_EQ(t.size(), 2u);
  // The innermost frame names the failing instruction's own point; a caller
  // the point of its call.
  EXPECT_EQ(t[0].position, "25");
  EXPECT_EQ(t[1].position, "10");
  EXPECT_EQ(t[1].className, "classes.Tr");
}

// ---------------------------------------------------------------------------
// Calls by name: _errorHook, inline caches, overrides, lookup order

std::vector<std::string> gNotes;
void NoteNative(TValue* r, int32_t argc, int32_t) {
  std::string s;
  for (int i = 1; i <= argc; ++i) s += (s.empty() ? "" : ":") + TextOf(*ValArg(r, i));
  gNotes.push_back(s);
}

TEST(CallByName, AMissingMethodCallsTheErrorHookWithTheSameReceiverAndArguments) {
  TMiniKernel k;
  // Object._errorHook(a) { note(this, a); return a + 1; }  (before any subclass, which copies the table)
  TNativeFunction* note = k.AddNative(k.object, "note", NoteNative);
  TAsm hook;
  hook.PushNull().Op(Op_PushThis).ArgValue(0).NativeCall(2, note).Op(Op_Pop);
  hook.ArgValue(0).PushInt(1).Op(Op_Add).Op(Op_Ret);
  k.AddMethod(k.object, "_errorHook", hook, {"a"});
  TClassRecord* c = k.NewClass("Caller", k.object, {"r1", "r2", "r3"});
  TAsm body;
  body.OwnField(0).Op(Op_PushThis).PushInt(7);
  const int32_t firstCall = body.Here();
  body.DCall(1, Intern("missing")).Op(Op_Subst).Op(Op_Pop);
  body.OwnField(1).PushNull().PushInt(20).DCall(1, Intern("zap")).Op(Op_Subst).Op(Op_Pop);
  body.OwnField(2).Push(TValue::Error(0)).PushInt(30).DCall(1, Intern("zap")).Op(Op_Subst).Op(Op_Pop);
  body.Op(Op_Halt);
  k.SetBody(c, body);
  TScriptObject* o = c->NewInstance();
  gNotes.clear();
  TProcess* p = k.Spawn(o);
  mevok::Run(p, kStepBudget);
  EXPECT_TRUE(p->halted);
  EXPECT_EQ(p->exitStatus, 0);
  EXPECT_EQ(gNotes, (std::vector<std::string>{TextOf(TValue::Object(o)) + ":7", "null:20", "Error #0:30"}));
  EXPECT_EQ(TextOf(o->Field(0)), "8");
  EXPECT_EQ(TextOf(o->Field(1)), "21");
  EXPECT_EQ(TextOf(o->Field(2)), "31");
  EXPECT_EQ(k.reporter.ErrorTexts(), (std::vector<std::string>{"Methodmissing is not defined.",
                                                               "null is not Object. Methodzap cannot be called."}));
  // The failed lookup leaves the cache word at 0.
  ASSERT_EQ(c->bodyCode->Code()[firstCall / 4], static_cast<uint32_t>(Op_DCall));
  EXPECT_EQ(c->bodyCode->Code()[firstCall / 4 + 3], 0u);
}

TEST(CallByName, InlineCachesFallBackWhenTheCachedIndexDoesNotFit) {
  TMiniKernel k;
  // ping() returns a number per class; val sits at a different index in each.
  auto makeClass = [&](const char* name, std::vector<std::string> fields, std::vector<std::string> before,
                       std::vector<std::string> after, int ping) {
    TClassRecord* c = k.NewClass(name, k.object, fields);
    TAsm nothing;
    nothing.PushNull().Op(Op_Ret);
    for (const auto& m : before) k.AddMethod(c, m, nothing);
    TAsm p;
    p.PushInt(ping).Op(Op_Ret);
    k.AddMethod(c, "ping", p);
    for (const auto& m : after) k.AddMethod(c, m, nothing);
    return c;
  };
  // Big: ping in slot 5, val at 5. Small: both at 0, tables of one entry.
  // Mid: both at 0, but slot 5 and field 5 hold other names.
  TClassRecord* big = makeClass("Big", {"x0", "x1", "x2", "x3", "x4", "val"}, {"b0", "b1", "b2", "b3", "b4"}, {}, 1);
  TClassRecord* small = makeClass("Small", {"val"}, {}, {}, 10);
  TClassRecord* mid = makeClass("Mid", {"val", "m1", "m2", "m3", "m4", "m5"}, {}, {"m1", "m2", "m3", "m4", "m5"}, 100);
  auto make = [&](TClassRecord* c, int val) {
    TScriptObject* o = c->NewInstance();
    o->Field(c->FieldIndex("val")) = TValue::Int(val);
    return TValue::Object(o);
  };
  // Big, then Small (cache 5 beyond its table), Big, then Mid (cache 5 inside
  // its table, another name there), then Big.
  TScriptObject* arr = k.NewArray({make(big, 1000), make(small, 2000), make(big, 3000), make(mid, 4000), make(big, 5000)});

  // for v in arr { total += v.ping(); total += v.val; }
  TClassRecord* d = k.NewClass("Driver", k.object, {"v", "arr", "total"});
  TAsm body;
  auto top = body.NewLabel(), done = body.NewLabel();
  body.OwnField(2).PushInt(0).Op(Op_Subst).Op(Op_Pop);
  body.OwnField(0).OwnFieldValue(1).Op(Op_InitForIn).Bind(top).Jump(Op_DoForIn, done);
  body.OwnField(2).OwnFieldValue(0);
  int32_t call = body.Here();
  body.DCall(0, Intern("ping")).Op(Op_AddSubst).Op(Op_Pop);
  body.OwnField(2).OwnFieldValue(0);
  int32_t member = body.Here();
  body.MemberValue(Intern("val")).Op(Op_AddSubst).Op(Op_Pop);
  body.Jump(Op_Jump, top).Bind(done).Op(Op_ClearForIn).Op(Op_Halt);
  k.SetBody(d, body);
  TScriptObject* o = d->NewInstance();
  Assign(o->Field(1), TValue::Object(arr));
  TProcess* p = k.Spawn(o);
  mevok::Run(p, kStepBudget);
  ASSERT_TRUE(p->halted);
  EXPECT_TRUE(k.reporter.errors.empty()) << k.reporter.errors[0].text;
  EXPECT_EQ(TextOf(o->Field(2)), std::to_string(1 + 10 + 1 + 100 + 1 + 1000 + 2000 + 3000 + 4000 + 5000));
  // The caches hold the last receiver's (Big's) indexes.
  const uint32_t* w = d->bodyCode->Code();
  EXPECT_EQ(w[call / 4 + 3], 5u);
  EXPECT_EQ(w[member / 4 + 2], 5u);
}

TEST(CallByName, AnOverrideTakesTheInheritedSlotSoSCallReachesIt) {
  TMiniKernel k;
  TClassRecord* base = k.NewClass("Base", k.object);
  TAsm one;
  one.PushInt(1).Op(Op_Ret);
  k.AddMethod(base, "first", one);
  k.AddMethod(base, "update", one);
  const int slot = base->NamedSlot("update");
  // run() { return this.update(); }  bound by slot in Base's code
  TAsm run;
  run.Op(Op_PushThis).SCall(0, slot).Op(Op_Ret);
  TFunction* runFn = k.AddMethod(base, "run", run);

  TClassRecord* derived = k.NewClass("Derived", base);
  TAsm two;
  two.PushInt(2).Op(Op_Ret);
  TFunction* replacement = k.AddMethod(derived, "UPDATE", two);
  EXPECT_EQ(derived->NamedSlot("update"), slot);
  EXPECT_EQ(derived->MethodAt(slot), replacement);
  EXPECT_EQ(derived->methods.size(), base->methods.size());

  for (auto [cls, expected] : {std::pair{base, "1"}, std::pair{derived, "2"}}) {
    SCOPED_TRACE(cls->name);
    TProcess* p = k.Spawn(cls->NewInstance(), runFn);
    mevok::Run(p, kStepBudget);
    ASSERT_TRUE(p->halted);
    ASSERT_NE(p->resultSlot, nullptr);
    EXPECT_EQ(TextOf(*p->resultSlot), expected);
  }
  EXPECT_TRUE(k.reporter.errors.empty());
}

TEST(CallByName, ACallSiteEntersWhatTheReceiversClassHoldsNow) {
  // A call site remembers the function it entered last; each row changes
  // what the receiver's class holds in that slot, or the function itself,
  // after the site has remembered it, and runs the same site again.
  TMiniKernel k;
  TClassRecord* c = k.NewClass("Site", k.object);
  TAsm nothing;
  nothing.PushNull().Op(Op_Ret);
  k.AddMethod(c, "first", nothing);
  auto defineF = [&](TClassRecord* cls, int value) {
    TAsm code;
    code.PushInt(value).Op(Op_Ret);
    return k.AddMethod(cls, "f", code);
  };
  defineF(c, 1);
  const int slot = c->NamedSlot("f");
  TAsm bySlot, byName;
  bySlot.Op(Op_PushThis).SCall(0, slot).Op(Op_Ret);
  byName.Op(Op_PushThis).DCall(0, Intern("f")).Op(Op_Ret);
  TFunction* runs[] = {k.AddMethod(c, "bySlot", bySlot), k.AddMethod(c, "byName", byName)};
  TClassRecord* sub = k.NewClass("SiteSub", c);
  defineF(sub, 3);
  ASSERT_EQ(sub->NamedSlot("f"), slot);

  for (TFunction* run : runs) {
    SCOPED_TRACE(run->GetName());
    TNormalFunction* f = defineF(c, 1);
    auto result = [&](TClassRecord* cls) {
      TProcess* p = k.Spawn(cls->NewInstance(), run);
      mevok::Run(p, kStepBudget);
      return p->halted && p->resultSlot ? TextOf(*p->resultSlot) : std::string("not ended");
    };
    EXPECT_EQ(result(c), "1");
    EXPECT_EQ(result(c), "1");    // from the remembered callee
    EXPECT_EQ(result(sub), "3");  // another class's function in that slot
    EXPECT_EQ(result(c), "1");
    // The same function given new code, with a local its frame must have room for.
    TAsm withLocal;
    withLocal.Local(0).PushInt(4).Op(Op_Subst).Op(Op_Pop).LocalValue(0).Op(Op_Ret);
    f->localNames = {"x"};
    f->SetCode(withLocal.Build(c));
    EXPECT_EQ(result(c), "4");
    // Another function put in the slot (the remembered one is freed).
    defineF(c, 2);
    EXPECT_EQ(result(c), "2");
    EXPECT_EQ(result(sub), "3");
  }
  EXPECT_TRUE(k.reporter.errors.empty());
}

TEST(CallByName, LookupFindsTheLaterOfTwoSameNamedFunctions) {
  TMiniKernel k;
  // An inherited native and a new native of the same name. Slot 0 holds
  // another method, as it does in every class below Object, so the cache
  // word 0 that code starts with is a miss.
  TClassRecord* base = k.NewClass("NBase", k.object);
  k.AddNative(base, "first", [](TValue*, int32_t, int32_t) {});
  TNativeFunction* inherited = k.AddNative(base, "n", [](TValue*, int32_t, int32_t) {});
  TClassRecord* sub = k.NewClass("NSub", base);
  TNativeFunction* own = k.AddNative(sub, "n", [](TValue*, int32_t, int32_t) {});
  ASSERT_EQ(sub->methods.size(), 3u);
  int32_t cache = 0;
  EXPECT_EQ(sub->LookupMethod(Intern("n"), &cache), own);
  EXPECT_EQ(cache, 2);
  int32_t beyond = 40;
  EXPECT_EQ(sub->LookupMethod(Intern("N"), &beyond), own);
  EXPECT_EQ(sub->FindMethod("n"), inherited);
  int32_t none = 0;
  EXPECT_EQ(sub->LookupMethod(Intern("absent"), &none), nullptr);
  EXPECT_EQ(none, -1);

  // Two script functions of one name appended to a table: Op_DCall runs the later.
  TClassRecord* c = k.NewClass("Twice", k.object);
  TAsm nothing;
  nothing.PushNull().Op(Op_Ret);
  k.AddMethod(c, "first", nothing);
  for (int value : {1, 2}) {
    auto* f = new TNormalFunction(c, Intern("w"));
    TAsm code;
    code.PushInt(value).Op(Op_Ret);
    f->SetCode(code.Build(c));
    c->AddMethod(f);
  }
  TAsm body;
  body.Op(Op_PushThis).DCall(0, Intern("w")).Op(Op_Ret);
  k.SetBody(c, body);
  TProcess* p = k.Spawn(c->NewInstance());
  mevok::Run(p, kStepBudget);
  ASSERT_NE(p->resultSlot, nullptr);
  EXPECT_EQ(TextOf(*p->resultSlot), "2");
}

// ---------------------------------------------------------------------------
// for ... in

TEST(ForIn, VisitsEachElementOfAnArrayInOrder) {
  TMiniKernel k;
  TClassRecord* myArray = k.NewClass("MyArray", k.array);
  TClassRecord* c = k.NewClass("Sum", k.object, {"v", "arr", "total", "seen"});
  // total = 0; for v in arr { total += v; seen = seen + v; }
  TAsm body;
  auto top = body.NewLabel(), done = body.NewLabel();
  body.OwnField(2).PushInt(0).Op(Op_Subst).Op(Op_Pop);
  body.OwnField(3).PushString("").Op(Op_Subst).Op(Op_Pop);
  body.OwnField(0).OwnFieldValue(1).Op(Op_InitForIn).Bind(top).Jump(Op_DoForIn, done);
  body.OwnField(2).OwnFieldValue(0).Op(Op_AddSubst).Op(Op_Pop);
  body.OwnField(3).OwnFieldValue(3).OwnFieldValue(0).Op(Op_Add).Op(Op_Subst).Op(Op_Pop);
  body.Jump(Op_Jump, top).Bind(done).Op(Op_ClearForIn).Op(Op_Halt);
  k.SetBody(c, body);

  struct Row {
    const char* name;
    TScriptObject* arr;
    const char* total;
    const char* seen;
    const char* last;
  };
  TScriptObject* sub = myArray->NewInstance();
  auto* list = new TElementList();
  list->Add(TValue::Int(10));
  list->Add(TValue::Int(20));
  sub->Field(gRuntime.core.arrayListField) = TValue::Native(list);
  const Row rows[] = {
      {"three numbers", k.NewArray({TValue::Int(1), TValue::Int(2), TValue::Int(3)}), "6", "123", "3"},
      {"empty", k.NewArray({}), "0", "", "Variablev"},
      {"a subclass of Array", sub, "30", "1020", "20"},
      {"an Array without an element list", k.array->NewInstance(), "0", "", "Variablev"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TScriptObject* o = c->NewInstance();
    Assign(o->Field(1), TValue::Object(row.arr));
    TProcess* p = k.Spawn(o);
    TValue* spBefore = p->sp;
    mevok::Run(p, kStepBudget);
    ASSERT_TRUE(p->halted);
    EXPECT_TRUE(k.reporter.errors.empty());
    EXPECT_EQ(TextOf(o->Field(2)), row.total);
    EXPECT_EQ(TextOf(o->Field(3)), row.seen);
    EXPECT_EQ(TextOf(o->Field(0)), row.last);
    EXPECT_EQ(p->sp, spBefore);       // the four loop slots are gone
    EXPECT_EQ(row.arr->refCount, 1);  // held by o.arr only
  }
}

}  // namespace
}  // namespace mevok::test
