// Calls of the Array and hash-table methods that only hand their arguments to a leaf native
// run without a frame. These tests run the same script with that shortcut and
// with the natives registered as ordinary ones (every call through its frame),
// and require the same results, reference counts, errors and the same slice
// boundaries at every step budget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel_fixture.h"
#include "mini_kernel.h"
#include "runtime/elementlist.h"
#include "runtime/hashtable.h"
#include "runtime/natives.h"

namespace mevok::test {
namespace {

// Sub tells the two routes apart. Its get is script code, so b.get(5) must give 1005 even though
// the inherited method would read the list. Its at still ends in a native, so a failing index
// there has to name the frame of at in its trace.
constexpr const char* kSub = R"(extends classes.lang.Array;
// Overrides one forwarding method with script code.
function get(i) { return 1000 + i; }
// Forwards to the inherited native: the shortcut applies to it too.
function at(i) {
  return native_get(_x, i);
}
)";

// Each entry function serves one test: run, reads and fail go through RunInSlices, and keep is run
// whole so that its array can be examined. In reads the list a ends with four elements, since the
// later calls only replace them, so readPastTheEnd asks for index 4 and stops the script.
constexpr const char* kScript = R"(extends Object;
function run() {
  var a, b, h, o, s, i, r;
  a = new Array();
  o = new Object();
  for (i = 0; i < 5; i++) a.add(i * 2);
  a.add(o);
  r = a.add(i++);
  s = r;
  for (i = 0; i < a.size(); i++) {
    r = a.get(i);
    if (r is Object) s = s + 100; else s = s + r;
  }
  s = s + a.set(0, 7) + a.get(0) + a.get();
  r = a.delete(1);
  s = s + r + a.size(1, 2);
  b = new Sub();
  b.add(3);
  s = s + b.get(5) + b.size();
  // A returned argument that is a reference is returned as its value then.
  i = 1;
  s = s + (a.add(i++) + (i = 10));
  h = new classes.util.HashTable();
  h.put("k", 5);
  h.put(o, 7);
  s = s + h.get("k") + h.get(o) + h.size() + h.remove("k") + h.size();
  h.startFind();
  while (h.hasNext()) if (h.nextKey() == o) s = s + 1;
  // Call sites run again, so that their calls come from the inline cache.
  for (i = 0; i < 3; i++) {
    h.put(i, i * 10);
    s = s + h.get(i) + h.size();
    h.remove(i);
    a.set(0, a.get(0) + 1);
  }
  return s + a.get(0);
}
function fail() {
  var a;
  a = new Sub();
  a.add(1);
  return a.at(a.size());
}
function keep() {
  var a, i;
  a = new Array();
  a.add(new Object());
  i = 0;
  a.add(a.get(i));
  // A native that is no element access, on a receiver held elsewhere too and
  // on one whose last count is the call's own.
  i = a.indexOf(a.get(1));
  i = fresh().indexOf(a);
  return a;
}
function fresh() {
  return new Array();
}
// Reads whose receiver is a local and whose argument is a local or an
// argument: each joins its pushes, call and forwarder.
function reads() {
  return readsWith(2, new Sub());
}
function readsWith(k, b, m) {
  var a, h, i, s, r;
  a = new Array();
  h = new classes.util.HashTable();
  for (i = 0; i < 4; i++) {
    a.add(i);
    h.put(i, i * 3);
    h.put(i * 2, i);
  }
  b.add(5);
  s = 0;
  for (i = 0; i < a.size(); i++) {
    r = a.get(i);
    s = s + r + a.get(k) + h.get(k) + h.get(i) + b.get(i) + b.size() + a.get(k - 1) + h.get(i * 2) + a.get(i + 0);
    s = s + a.get(i % 3);
  }
  // Stores as statements and as values.
  for (i = 0; i < 3; i++) {
    b.add(k);
    b.add(i % 2);
    h.remove(i * 2);
    s = s + b.add(i + 1) + h.remove(i) + b.size();
    h.put(i * 2, i % 3);
    h.put(k, 7);
    a.set(i, k);
    s = s + a.set(i % 2, i) + h.put(i + 10, k) + a.get(0) + h.get(12) + a.get(i);
  }
  r = h.remove(k);
  s = s + b.get(7) + b.size();
  // An argument the caller did not pass, and an index past the end.
  r = a.get(m);
  return s + h.get(m) + readPastTheEnd(a);
}
function readPastTheEnd(a) {
  var i;
  i = a.size();
  return a.get(i);
}
)";

// Both modes run the same compiled class, held in script. Only the leaf flags of the natives
// change between runs, so a difference in outcome comes from the calling route.
class ArrayCallTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // code below would go on with a kernel that did not load.
    if (HasFatalFailure()) return;
    auto* util = new TResourceList("util", "");
    // The folder has to be in the tree before the AddClass calls below can put classes under
    // classes.util.
    gRuntime.tree.root->Resolve("classes")->Add(util);
    for (const char* name : {"AbstractHashTable", "HashTable"})
      AddClass("classes.util", name, ReadTextFile(home.File(std::string("kernel/classes/util/") + name + ".mevok")));
    AddClass("usrglobal", "Sub", kSub);
    script = AddClass("usrglobal", "ArrayCalls", kScript);
  }

  // Leaf natives take the shortcut; ordinary ones never do.
  void UseShortcut(bool on) {
    // The tables are bound first in either mode, so a call with true starts from the tables' own
    // flags and not from those an earlier call with false had cleared. The tests switch back and
    // forth inside their budget loops and depend on this.
    BindNativeTable(kArrayNatives, gRuntime.core.array);
    TClassRecord* table = ClassAt("classes.util.AbstractHashTable");
    BindNativeTable(kAbstractHashTableNatives, table);
    BindNativeTable(kHashTableNatives, ClassAt("classes.util.HashTable"));
    if (on) return;
    // Script methods share this list with the natives, and the cast holds only for those that are
    // not script.
    for (TFunction* f : gRuntime.core.array->methods)
      if (!f->IsScript()) static_cast<TNativeFunction*>(f)->leaf = false;
    for (TFunction* f : table->methods)
      if (!f->IsScript()) static_cast<TNativeFunction*>(f)->leaf = false;
  }

  // Equality compares every field. The slice positions are raw addresses into the bytecode, which
  // can be compared because both runs execute the one class compiled in SetUp.
  struct TOutcome {
    std::vector<const uint8_t*> slicePcs;  // where each slice stopped
    std::string result;
    std::vector<std::string> errors;
    uint8_t exitStatus = 0;
    bool operator==(const TOutcome&) const = default;
  };

  // Runs `method` in slices of `budget` steps.
  TOutcome RunInSlices(const std::string& method, int32_t budget) {
    TOutcome out;
    TRecordingReporter reports;
    SetReporter(&reports);
    TScriptObject* o = script->NewInstance();
    // This count belongs to the function and is given back by the Release at the end, so the
    // instance outlives its process.
    ++o->refCount;
    TProcess* p = CreateProcess(o, {}, &method);
    while (p->framePtr && !p->halted) {
      // The namespace is spelled out because the fixture inherits a Run that takes script text,
      // and that name would hide the kernel's function here.
      mevok::Run(p, budget);
      out.slicePcs.push_back(p->pc);
    }
    // The result is turned into text while the process still exists, since resultSlot must not be
    // read after DestroyProcess.
    if (p->halted && p->resultSlot) out.result = TextOf(*p->resultSlot);
    // The recording reporter is a local variable, so the fixture's log has to be put back before
    // this function returns.
    SetReporter(&log);
    // Each error with the class and position of every frame of its trace.
    for (const auto& e : reports.errors) {
      // With the trace appended, two runs that report the same message from different frames or
      // positions still compare as different.
      std::string line = e.text;
      for (const TTraceEntry& t : e.trace) line += " | " + t.className + "@" + t.position;
      out.errors.push_back(line);
    }
    out.exitStatus = p->exitStatus;
    DestroyProcess(p);
    Release(TValue::Object(o));
    return out;
  }

  TClassRecord* script = nullptr;
};

TEST_F(ArrayCallTest, SameOutcomeWithAndWithoutTheShortcutAtEveryBudget) {
  // A budget of 1 stops after each step, and the other small ones put the slice ends at changing
  // points within a call. A shortcut that charged a different number of steps than the framed call
  // would therefore stop at another pc. With kStepBudget the script runs in the longest slices.
  for (int32_t budget : {1, 2, 3, 4, 5, 6, 7, 9, 11, 13, 17, 64, kStepBudget}) {
    UseShortcut(true);
    TOutcome fast = RunInSlices("run", budget);
    UseShortcut(false);
    TOutcome framed = RunInSlices("run", budget);
    EXPECT_EQ(fast, framed) << "budget " << budget;
    EXPECT_EQ(fast.result, "1246");
    EXPECT_TRUE(fast.errors.empty());
  }
}

TEST_F(ArrayCallTest, JoinedReadsMatchTheFramedCallsAtEveryBudget) {
  for (int32_t budget : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, kStepBudget}) {
    UseShortcut(true);
    TOutcome fast = RunInSlices("reads", budget);
    UseShortcut(false);
    TOutcome framed = RunInSlices("reads", budget);
    EXPECT_EQ(fast, framed) << "budget " << budget;
    ASSERT_EQ(fast.errors.size(), 1u) << "budget " << budget;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The separator in the prefix also requires at least one trace entry after the message.
    EXPECT_EQ(fast.errors[0].rfind("List index out of bounds (4) | ", 0), 0u) << fast.errors[0];
  }
}

TEST_F(ArrayCallTest, AnIndexErrorIsRaisedFromTheMethodsFrame) {
  for (int32_t budget : {1, 3, 5, kStepBudget}) {
    UseShortcut(true);
    TOutcome fast = RunInSlices("fail", budget);
    UseShortcut(false);
    TOutcome framed = RunInSlices("fail", budget);
    EXPECT_EQ(fast, framed) << "budget " << budget;
    ASSERT_EQ(fast.errors.size(), 1u);
    // The list holds one element, so at(a.size()) asks for index 1, the first one past the end.
    EXPECT_EQ(fast.errors[0].rfind("List index out of bounds (1) | ", 0), 0u) << fast.errors[0];
    EXPECT_EQ(fast.exitStatus, 2);
  }
}

TEST_F(ArrayCallTest, ResultsAndCountsMatchTheFramedCalls) {
  auto keep = [&](bool shortcut) {
    UseShortcut(shortcut);
    TScriptObject* o = script->NewInstance();
    ++o->refCount;
    std::string method = "keep";
    TProcess* p = CreateProcess(o, {}, &method);
    mevok::Run(p, kStepBudget);
    EXPECT_TRUE(p->halted);
    TValue array = *p->resultSlot;
    // The process owns the result, so the test takes its own count before destroying the process.
    // That count is the 1 expected for the list below.
    Retain(array);
    DestroyProcess(p);
    Release(TValue::Object(o));
    // The element object is held twice by the list, the array once (here).
    TScriptObject* list = array.obj();
    TElementList* elements = HostAs<TElementList>(list->Field(gRuntime.core.arrayListField));
    EXPECT_NE(elements, nullptr);
    // If the list has no host object, -99 makes the comparison fail instead of reading through a
    // null pointer.
    std::vector<int32_t> counts{list->refCount, elements ? elements->At(0).obj()->refCount : -99};
    Release(array);
    return counts;
  };
  std::vector<int32_t> fast = keep(true), framed = keep(false);
  EXPECT_EQ(fast, framed);
  // Equal counts alone would also pass if both routes leaked alike, so the numbers are fixed too:
  // keep adds one object twice, which gives it 2.
  EXPECT_EQ(fast, (std::vector<int32_t>{1, 2}));
}

}  // namespace
}  // namespace mevok::test
