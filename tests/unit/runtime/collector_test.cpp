/*
 * Exercises the collector, the reuse of object blocks and the runtime's statistics with small
 * classes whose methods are assembled from opcodes. Destructors and gc_mark methods call natives
 * that write to variables outside the objects, where the tests read what died or was marked. A
 * collector test links objects through globals, fields or the root process's stack, sets the root
 * process and then calls Collect(), which does nothing without one. The assertions rest on the
 * reference count: above 0 an object is held, at 0 it is intact but may be reused or swept, and at
 * -1 it is destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mini_kernel.h"
#include "runtime/convert.h"
#include "runtime/stats.h"
#include "runtime/valhelpers.h"

namespace mevok::test {
namespace {

// Destructors and gc_mark methods report through these natives.
std::vector<TScriptObject*> gDied;
// Stores the bare address without taking a reference, so recording an object does not change the
// counts under test.
void DiedNative(TValue* r, int32_t argc, int32_t) {
  if (argc >= 1) gDied.push_back(ValObject(ValArg(r, 1)));
}
int gMarked = 0;
// Does from a script what the collector does for ordinary fields: it marks the value passed in.
// The counter shows how often gc_mark got this far.
void MarkNative(TValue* r, int32_t argc, int32_t) {
  ++gMarked;
  if (argc >= 1) MarkValue(*ValArg(r, 1));
}

// destructor() { died(this); }
void AddRecordingDestructor(TMiniKernel& k, TClassRecord* c) {
  TNativeFunction* died = k.AddNative(c, "died", DiedNative);
  TAsm d;
  // The null pushed first is the slot below the argument. The call leaves one value, which Pop
  // drops before the method returns null.
  d.PushNull().Op(Op_PushThis).NativeCall(1, died).Op(Op_Pop).PushNull().Op(Op_Ret);
  k.AddMethod(c, "destructor", d, {}, {}, TFunctionKind::Destructor);
}

// Compares addresses, so the answer remains true for a block that has been reused since.
bool Died(TScriptObject* o) { return std::find(gDied.begin(), gDied.end(), o) != gDied.end(); }

bool ConsoleHas(const TMiniKernel& k, const std::string& prefix) {
  for (const auto& line : k.reporter.console)
    if (line.rfind(prefix, 0) == 0) return true;
  return false;
}

class CollectorTest : public ::testing::Test {
 protected:
  // These lists live outside the fixture and would carry entries from one test into the next.
  void SetUp() override {
    gDied.clear();
    gMarked = 0;
    gRuntime.collector.checkLines.clear();
  }
  // The page's Boot object and its process, which the collector walks.
  TProcess* StartRoot(TClassRecord* boot = nullptr, TFunction* method = nullptr, const std::vector<TValue>& args = {}) {
    // Without arguments the root is an instance of an empty Boot class. The process is spawned but
    // not run, so its arguments stay on its stack for the collector to find, and it holds the one
    // reference that rootObject->refCount shows later.
    if (!boot) boot = k.NewClass("Boot", k.object);
    rootObject = boot->NewInstance();
    gRuntime.collector.rootProcess = k.Spawn(rootObject, method, args);
    return gRuntime.collector.rootProcess;
  }
  TMiniKernel k;
  TScriptObject* rootObject = nullptr;
};

TEST_F(CollectorTest, ACycleReferencedByNothingElseIsDestroyed) {
  TClassRecord* node = k.NewClass("Node", k.object, {"next", "other"});
  AddRecordingDestructor(k, node);
  TClassRecord* thing = k.NewClass("Thing", k.object);
  TScriptObject* a = node->NewInstance();
  TScriptObject* b = node->NewInstance();
  // New instances start at count 0 and Assign adds one, so a and b end at 1 each, purely from each
  // other. Counting alone could not free them.
  Assign(a->Field(0), TValue::Object(b));
  Assign(b->Field(0), TValue::Object(a));
  // b also holds c, which a global keeps alive.
  TScriptObject* c = thing->NewInstance();
  Assign(*GlobalCell("$c"), TValue::Object(c));
  Assign(b->Field(1), TValue::Object(c));
  ASSERT_EQ(a->refCount, 1);
  ASSERT_EQ(b->refCount, 1);
  StartRoot();
  Collect();
  EXPECT_TRUE(Died(a));
  EXPECT_TRUE(Died(b));
  EXPECT_EQ(a->refCount, -1);
  EXPECT_EQ(b->refCount, -1);
  // Every field of both was released once: c is back to the global's reference.
  EXPECT_EQ(c->refCount, 1);
  EXPECT_FALSE(ConsoleHas(k, "Decref failed"));
  EXPECT_TRUE(ConsoleHas(k, "sweeping Node"));
  EXPECT_TRUE(gRuntime.collector.checkLines.empty());
  EXPECT_TRUE(k.reporter.errors.empty());
  EXPECT_EQ(rootObject->refCount, 1);
  EXPECT_EQ(c->markCount, 0);
}

TEST_F(CollectorTest, TheRootStackKeepsObjectsAndUnreferencedOnesGo) {
  TClassRecord* thing = k.NewClass("Thing", k.object);
  AddRecordingDestructor(k, thing);
  TScriptObject* onStack = thing->NewInstance();
  TScriptObject* loose = thing->NewInstance();  // count 0, referenced by nothing
  // Without a root process nothing happens.
  Collect();
  EXPECT_EQ(loose->refCount, 0);
  EXPECT_TRUE(gDied.empty());

  TClassRecord* boot = k.NewClass("Boot", k.object);
  TAsm wait;
  wait.PushNull().Op(Op_Ret);
  TFunction* m = k.AddMethod(boot, "main", wait, {"held"});
  // onStack is passed as the argument held, and that stack slot is its single reference.
  StartRoot(boot, m, {TValue::Object(onStack)});
  ASSERT_EQ(onStack->refCount, 1);
  Collect();
  EXPECT_EQ(onStack->refCount, 1);
  EXPECT_FALSE(Died(onStack));
  // Sweeping is not limited to cycles: an object at count 0 that was waiting for reuse is
  // destroyed as well.
  EXPECT_EQ(loose->refCount, -1);
  EXPECT_TRUE(Died(loose));
  EXPECT_EQ(rootObject->refCount, 1);
  EXPECT_TRUE(gRuntime.collector.checkLines.empty());
}

TEST_F(CollectorTest, GcMarkMethodsMarkHiddenReferences) {
  TClassRecord* thing = k.NewClass("Thing", k.object);
  AddRecordingDestructor(k, thing);
  // Bag extends Array: gc_mark() { for v in this mark(v); }
  TClassRecord* bag = k.NewClass("Bag", k.array);
  TNativeFunction* mark = k.AddNative(bag, "mark", MarkNative);
  TAsm gc;
  auto top = gc.NewLabel(), done = gc.NewLabel();
  // The loop uses local 0, v, as its variable. DoForIn leaves for done when the elements run out;
  // until then each element is passed to mark and the value left by the call is popped.
  gc.Local(0).Op(Op_PushThis).Op(Op_InitForIn).Bind(top).Jump(Op_DoForIn, done);
  gc.PushNull().LocalValue(0).NativeCall(1, mark).Op(Op_Pop).Jump(Op_Jump, top);
  gc.Bind(done).Op(Op_ClearForIn).PushNull().Op(Op_Ret);
  k.AddMethod(bag, "gc_mark", gc, {}, {"v"});
  TScriptObject* hidden = thing->NewInstance();
  TScriptObject* b = bag->NewInstance();
  auto* list = new TElementList();
  list->Add(TValue::Object(hidden));  // the only reference, invisible to field marking
  // The field holds a native list rather than an object, so marking the fields does not reach the
  // elements. Without gc_mark, hidden would look unreferenced and be swept.
  b->Field(gRuntime.core.arrayListField) = TValue::Native(list);
  Assign(*GlobalCell("$bag"), TValue::Object(b));

  StartRoot();
  Collect();
  EXPECT_EQ(gMarked, 2);  // once per pass
  EXPECT_EQ(hidden->refCount, 1);
  EXPECT_FALSE(Died(hidden));
  EXPECT_TRUE(gRuntime.collector.checkLines.empty());
  EXPECT_TRUE(k.reporter.errors.empty());
}

TEST_F(CollectorTest, AFailingGcMarkIsReportedAndTheFieldsAreStillMarked) {
  TClassRecord* thing = k.NewClass("Thing", k.object);
  AddRecordingDestructor(k, thing);
  TClassRecord* keeper = k.NewClass("Keeper", k.object, {"kept"});
  TAsm gc;
  // Divides 1 by 0, so the method stops before it returns.
  gc.PushInt(1).PushInt(0).Op(Op_Div).Op(Op_Ret);
  k.AddMethod(keeper, "gc_mark", gc);
  TScriptObject* kept = thing->NewInstance();
  TScriptObject* o = keeper->NewInstance();
  Assign(o->Field(0), TValue::Object(kept));
  Assign(*GlobalCell("$keeper"), TValue::Object(o));
  StartRoot();
  Collect();
  // Two identical errors, one for each of the collector's two passes. The failure does not cost
  // kept its mark, which comes from the field and not from the method.
  EXPECT_EQ(k.reporter.ErrorTexts(), (std::vector<std::string>{"Division by zero", "Division by zero"}));
  EXPECT_FALSE(Died(kept));
  EXPECT_EQ(kept->refCount, 1);
  EXPECT_EQ(o->refCount, 1);
}

TEST_F(CollectorTest, CheckingPassListsCountsThatAreTooLow) {
  TClassRecord* thing = k.NewClass("Thing", k.object);
  AddRecordingDestructor(k, thing);
  TClassRecord* holder = k.NewClass("Holder", k.object, {"a", "b"});
  TScriptObject* h = holder->NewInstance();
  Assign(*GlobalCell("$h"), TValue::Object(h));
  TScriptObject* low = thing->NewInstance();    // two references, count 1
  TScriptObject* right = thing->NewInstance();  // one reference, count 1
  TScriptObject* high = thing->NewInstance();   // one reference, count 2
  Assign(*GlobalCell("$low"), TValue::Object(low));
  Assign(h->Field(0), TValue::Object(low));
  // low has two references, from $low and from h, so its count was 2; taking one away by hand
  // leaves 1.
  --low->refCount;
  Assign(h->Field(1), TValue::Object(right));
  Assign(*GlobalCell("$high"), TValue::Object(high));
  ++high->refCount;
  StartRoot();
  Collect();
  // The line gives the references found as r and the stored count as f, here 2 against 1. high has
  // the opposite mismatch, one reference and count 2, and is not listed.
  EXPECT_EQ(gRuntime.collector.checkLines, std::vector<std::string>{thing->HandleText() + ":r=2,f=1," + std::to_string(low->Handle())});
  // Nothing reachable was destroyed, and the pass left every mark at 0.
  EXPECT_TRUE(gDied.empty());
  for (TScriptObject* o : {h, low, right, high}) EXPECT_EQ(o->markCount, 0);
  // Puts the true counts back before the kernel is torn down, as low's two references would
  // otherwise be released from a count of 1.
  ++low->refCount;
  --high->refCount;
}

TEST_F(CollectorTest, CheckingPassAloneDestroysNothing) {
  TClassRecord* thing = k.NewClass("Thing", k.object);
  AddRecordingDestructor(k, thing);
  TScriptObject* loose = thing->NewInstance();
  // Passing true asks for the checking pass. loose has no references and count 0, so the two agree
  // and no line is written.
  RunPass(true);
  EXPECT_EQ(loose->refCount, 0);
  EXPECT_EQ(loose->markCount, 0);
  EXPECT_TRUE(gDied.empty());
  EXPECT_TRUE(gRuntime.collector.checkLines.empty());
}

// A page restart ends every object at once, whatever refers to what: across
// classes (a class's pool destroyed before the objects that hold its objects),
// in a cycle, through an array's elements and from a global.
TEST_F(CollectorTest, ClearingTheTreeDestroysEveryObjectOnce) {
  TClassRecord* early = k.NewClass("Early", k.object, {"partner"});
  TClassRecord* late = k.NewClass("Late", k.object, {"partner", "list"});
  // destructor() { died(this); } and it notes whether its partner is still whole.
  static std::vector<bool> partnerWhole;
  // A static can be used in the lambda below without a capture, which lets the lambda serve as a
  // plain function pointer. It outlives the test, so it is emptied first.
  partnerWhole.clear();
  for (TClassRecord* c : {early, late}) {
    TNativeFunction* died = k.AddNative(c, "died", [](TValue* r, int32_t argc, int32_t) {
      if (argc < 1) return;
      TScriptObject* self = ValObject(ValArg(r, 1));
      gDied.push_back(self);
      const TValue& partner = self->Field(0);
      // A partner that had already been destroyed would have count -1 and give false.
      partnerWhole.push_back(partner.tag != vtObject || partner.obj()->refCount > 0);
    });
    TAsm d;
    d.PushNull().Op(Op_PushThis).NativeCall(1, died).Op(Op_Pop).PushNull().Op(Op_Ret);
    k.AddMethod(c, "destructor", d, {}, {}, TFunctionKind::Destructor);
  }
  TScriptObject* a = early->NewInstance();
  TScriptObject* b = late->NewInstance();
  Assign(a->Field(0), TValue::Object(b));
  Assign(b->Field(0), TValue::Object(a));
  // With the list and the global, a has three references and b two, so neither object's count
  // could reach 0 by dropping a single one.
  TScriptObject* list = k.NewArray({TValue::Object(a), TValue::Object(b)});
  Assign(b->Field(1), TValue::Object(list));
  Assign(*GlobalCell("$keep"), TValue::Object(a));
  int64_t liveBefore = gRuntime.stats.liveObjects;

  ClearValuesAndObjects(gRuntime.tree.root);

  EXPECT_FALSE(ConsoleHas(k, "Decref failed"));
  EXPECT_TRUE(k.reporter.errors.empty());
  EXPECT_EQ(std::count(gDied.begin(), gDied.end(), a), 1);
  EXPECT_EQ(std::count(gDied.begin(), gDied.end(), b), 1);
  // Both entries being true means that the second destructor still found the first object
  // undestroyed: the destructors run before the objects are ended, whichever class comes first.
  EXPECT_EQ(partnerWhole, std::vector<bool>({true, true}));
  for (TScriptObject* o : {a, b, list}) EXPECT_EQ(o->refCount, -1);
  // The three are a, b and the array that holds them.
  EXPECT_EQ(gRuntime.stats.liveObjects, liveBefore - 3);
  EXPECT_EQ(GlobalCell("$keep")->tag, vtNull);
  // The freed blocks are taken back.
  EXPECT_EQ(early->NewInstance(), a);
}

TEST(Statistics, LineFormat) {
  // The counters are global and describe live objects, so the test overwrites them briefly and
  // puts them back before it checks the text.
  TStats saved = gRuntime.stats;
  gRuntime.stats.blocks = 1;
  gRuntime.stats.tokens = 2;
  gRuntime.stats.parseNodes = 3;
  gRuntime.stats.stacks = 4;
  gRuntime.stats.processes = 5;
  gRuntime.stats.listElements = 6;
  gRuntime.stats.valueCells = 7;
  gRuntime.stats.strings = 8;
  gRuntime.stats.functions = 9;
  std::string line = StatisticsLine();
  gRuntime.stats = saved;
  // Each counter got a different number, so two swapped fields would show. There is no space
  // between the process count and "list=", and the text is compared exactly.
  EXPECT_EQ(line, "// GC=1 gar=2 resgar=3 stk=4 prc=5list=6/7// tfstr=8 func=9");
}

TEST(Statistics, CountersFollowTheObjectsTheyCount) {
  TStats before = gRuntime.stats;
  {
    TMiniKernel k;
    TClassRecord* c = k.NewClass("Counted", k.object);
    TAsm body;
    body.PushString("abc").Op(Op_Pop).Op(Op_Halt);
    k.SetBody(c, body);
    TProcess* p = k.Spawn(c->NewInstance());
    EXPECT_EQ(gRuntime.stats.processes, before.processes + 1);
    EXPECT_EQ(gRuntime.stats.stacks, before.stacks + 1);
    mevok::Run(p, kStepBudget);
    EXPECT_EQ(gRuntime.stats.strings, before.strings + 1);  // the dropped string's body lives until reuse
    // Two elements add two list elements and two value cells.
    TScriptObject* a = k.NewArray({TValue::Int(1), TValue::Int(2)});
    EXPECT_EQ(gRuntime.stats.listElements, before.listElements + 2);
    EXPECT_EQ(gRuntime.stats.valueCells, before.valueCells + 2);
    EXPECT_EQ(a->refCount, 0);
  }
  // The kernel went out of scope above, so its teardown has to bring the counters back to where
  // they started.
  EXPECT_EQ(gRuntime.stats.processes, before.processes);
  EXPECT_EQ(gRuntime.stats.stacks, before.stacks);
  EXPECT_EQ(gRuntime.stats.strings, before.strings);
  EXPECT_EQ(gRuntime.stats.listElements, before.listElements);
  EXPECT_EQ(gRuntime.stats.functions, before.functions);
  EXPECT_EQ(gRuntime.stats.blocks, before.blocks);
  EXPECT_EQ(gRuntime.stats.liveObjects, before.liveObjects);
}

TEST(InstanceReuse, ADroppedBlockIsTakenBackAfterItsDestructorRan) {
  TMiniKernel k;
  TClassRecord* c = k.NewClass("Rec", k.object, {"id"});
  // destructor() { note(id); }
  static std::vector<std::string> seen;
  seen.clear();
  TNativeFunction* note = k.AddNative(c, "note", [](TValue* r, int32_t argc, int32_t) {
    if (argc >= 1) seen.push_back(TextOf(*ValArg(r, 1)));
  });
  TAsm d;
  d.PushNull().OwnFieldValue(0).NativeCall(1, note).Op(Op_Pop).PushNull().Op(Op_Ret);
  k.AddMethod(c, "destructor", d, {}, {}, TFunctionKind::Destructor);

  TValue* cell = GlobalCell("$r");
  TScriptObject* first = c->NewInstance();
  first->Field(0) = TValue::Int(1);
  Assign(*cell, TValue::Object(first));
  int64_t live = gRuntime.stats.liveObjects;
  Assign(*cell, TValue::Null());  // count 0: reusable, not yet destroyed
  EXPECT_EQ(first->refCount, 0);
  EXPECT_TRUE(seen.empty());
  TScriptObject* second = c->NewInstance();
  EXPECT_EQ(second, first);
  EXPECT_EQ(seen, std::vector<std::string>{"1"});  // the old object's destructor saw its own fields
  // The 1 of the old object is gone: a fresh field reads as the text "Variable" followed by the
  // field's name, here id.
  EXPECT_EQ(TextOf(second->Field(0)), "Variableid");
  EXPECT_EQ(second->refCount, 0);
  // One object ended and one began in the same block, so the live count is unchanged and the pool
  // still has one entry.
  EXPECT_EQ(gRuntime.stats.liveObjects, live);
  EXPECT_EQ(c->pool.size(), 1u);
  // A held instance is never taken: the next one gets a new block.
  Assign(*cell, TValue::Object(second));
  TScriptObject* third = c->NewInstance();
  EXPECT_NE(third, second);
  EXPECT_EQ(c->pool.size(), 2u);
}

}  // namespace
}  // namespace mevok::test

namespace mevok::test {
namespace {

std::vector<std::string> gFreed;
int gProcessesWhileFreeing = 0;
void FreeNative(TValue* r, int32_t argc, int32_t) {
  if (argc >= 1) gFreed.push_back(TextOf(*ValArg(r, 1)));
  // Sampled inside the native, because a process made for the destructor is gone again by the time
  // NewInstance returns.
  gProcessesWhileFreeing = gRuntime.stats.processes;
}

// destructor() { free(h); }: called without a process of its own when the
// native is a leaf, through one otherwise; either way when the block is reused.
TEST(ForwardingDestructors, RunWhenTheBlockIsReused) {
  for (bool leaf : {true, false}) {
    SCOPED_TRACE(leaf ? "leaf native" : "general native");
    TMiniKernel k;
    gFreed.clear();
    TClassRecord* c = k.NewClass("Holder", k.object, {"h"});
    TNativeFunction* free = k.AddNative(c, "free", FreeNative);
    free->leaf = leaf;
    TAsm d;
    d.Op(Op_PushThis).OwnFieldValue(0).NativeCall(1, free).Op(Op_Pop).Op(Op_PushThis).Op(Op_Ret).Op(Op_Halt);
    k.AddMethod(c, "destructor", d, {}, {}, TFunctionKind::Destructor);

    TScriptObject* o = c->NewInstance();
    o->Field(0) = TValue::Int(42);
    // Raises the count to 1 by hand so that Release can bring it down to 0, which makes the block
    // reusable without a global or a field being involved.
    ++o->refCount;
    Release(TValue::Object(o));
    EXPECT_TRUE(gFreed.empty());  // count 0: only reusable
    int processes = gRuntime.stats.processes;
    TScriptObject* again = c->NewInstance();
    EXPECT_EQ(again, o);
    EXPECT_EQ(gFreed, std::vector<std::string>{"42"});
    // With a leaf native the destructor's call adds no process; with a general one there is
    // exactly one more while it runs. The next check expects the earlier number in both cases.
    EXPECT_EQ(gProcessesWhileFreeing, leaf ? processes : processes + 1);
    EXPECT_EQ(gRuntime.stats.processes, processes);
    EXPECT_EQ(again->refCount, 0);
    EXPECT_TRUE(k.reporter.errors.empty());
  }
}

// The destructor's code is read once, and again when the class's methods change.
TEST(ForwardingDestructors, AReplacedDestructorIsReadAgain) {
  TMiniKernel k;
  gFreed.clear();
  TClassRecord* c = k.NewClass("Holder", k.object, {"h"});
  TNativeFunction* free = k.AddNative(c, "free", FreeNative);
  free->leaf = true;
  // Gives h a recognisable number, drops the object and creates another, which takes over the
  // block and so runs the destructor on that number. The instance left behind is not released and
  // has no entry in the expected list.
  auto dropAndReuse = [&](int id) {
    TScriptObject* o = c->NewInstance();
    o->Field(0) = TValue::Int(id);
    ++o->refCount;
    Release(TValue::Object(o));
    c->NewInstance();
  };
  TAsm forward;
  forward.Op(Op_PushThis).OwnFieldValue(0).NativeCall(1, free).Op(Op_Pop).Op(Op_PushThis).Op(Op_Ret).Op(Op_Halt);
  k.AddMethod(c, "destructor", forward, {}, {}, TFunctionKind::Destructor);
  dropAndReuse(1);
  // destructor() { free(h + 100); }: another shape, run as a process.
  TAsm other;
  // For id 2 this frees 2 + 100 = 102. If the forwarding form read earlier were still in use, the
  // list would show a plain 2.
  other.Op(Op_PushThis).OwnFieldValue(0).PushInt(100).Op(Op_Add).NativeCall(1, free).Op(Op_Pop).Op(Op_PushThis).Op(
      Op_Ret).Op(Op_Halt);
  k.AddMethod(c, "destructor", other, {}, {}, TFunctionKind::Destructor);
  dropAndReuse(2);
  // Back to the first form: 3 must arrive unchanged, where a leftover of the second destructor
  // would give 103.
  k.AddMethod(c, "destructor", forward, {}, {}, TFunctionKind::Destructor);
  dropAndReuse(3);
  EXPECT_EQ(gFreed, (std::vector<std::string>{"1", "102", "3"}));
  EXPECT_TRUE(k.reporter.errors.empty());
}

}  // namespace
}  // namespace mevok::test
