// Values: text forms, conversions, comparison, the counting rules, the value
// helpers natives use, and $ globals by name.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "mini_kernel.h"
#include "runtime/convert.h"
#include "runtime/elementlist.h"
#include "runtime/errors.h"
#include "runtime/hashtable.h"
#include "runtime/valhelpers.h"

namespace mevok::test {
namespace {

// Fixture for tests that need a running kernel. Strings and arrays from its helpers carry one
// count that belongs to the test, so a test can predict each later count: 1 while only the test
// holds the object, 2 once a slot, cell or global holds it too.
class Values : public ::testing::Test {
 protected:
  // A String held by the test (count 1), so that making the next string does
  // not take its block back.
  TScriptObject* Str(const std::string& text) { return HeldString(text); }
  // NewArray hands out an array nobody holds yet, so the count is raised by hand. Expected counts
  // below start from this 1, and one Release brings the array to 0.
  TScriptObject* Arr() {
    TScriptObject* a = k.NewArray({});
    ++a->refCount;
    return a;
  }
  // A value cell in the low heap, where a vtRef can point.
  TValue* Cell(const TValue& v) {
    // LowAlloc gives raw memory that the value is then copied into. Plain copies of a TValue do
    // not touch reference counts, so a cell holding a string adds nothing to that string's count.
    auto* c = static_cast<TValue*>(LowAlloc(sizeof(TValue)));
    *c = v;
    // Remembered so that the destructor can free it; tests must not free a cell themselves.
    cells_.push_back(c);
    return c;
  }
  // Builds the expected text of an object that is not a string from its class name and handle,
  // joined by "@", without going through TextOf, so the tests compare against an independent
  // result.
  static std::string ObjText(TScriptObject* o) { return o->Class()->name + "@" + std::to_string(o->Handle()); }
  // Runs before the member k is destroyed, so the cells go while the kernel still exists. The
  // contents are not released, which matches Cell storing them uncounted, and the size passed must
  // be the one given to LowAlloc.
  ~Values() override {
    for (TValue* c : cells_) LowFree(c, sizeof(TValue));
  }

  TMiniKernel k;

 private:
  std::vector<TValue*> cells_;
};

// The digits are those of the stored single, not of the literal: 0.1f is really
// 0.10000000149011611..., which cut to 15 significant digits gives 0.100000001490116. Likewise
// 16777217 needs 25 bits, one more than a single holds, and becomes 16777216. Exponent form starts
// above 15 digits before the point, so 1e15f stays fixed and 1e16f does not; on the small side
// 0.001f is still fixed while 0.00001f is not.
TEST(FloatText, FifteenSignificantDigitsOfTheSingleValue) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float x;
    const char* text;
  } cases[] = {
      {0.1f, "0.100000001490116"},
      {-0.1f, "-0.100000001490116"},
      {0.3f, "0.300000011920929"},
      {1.0f / 3.0f, "0.333333343267441"},
      {1.5f, "1.5"},
      {-2.5f, "-2.5"},
      {100.0f, "100"},
      {0.0f, "0"},
      {3.14159f, "3.1415901184082"},  // trailing zero of the 15 digits dropped
      {0.001f, "0.00100000004749745"},
      {123456789.0f, "123456792"},
      {16777217.0f, "16777216"},
      {1e15f, "999999986991104"},  // 15 digits before the point: still fixed
      {1e16f, "1.00000002725642E16"},
      {1e20f, "1.00000002004088E20"},
      {1e38f, "9.99999968028569E37"},
      {-1e20f, "-1.00000002004088E20"},
      {0.00001f, "9.99999974737875E-6"},
      {1e-10f, "1.00000001335143E-10"},
      {65536.0f * 65536.0f, "4294967296"},
      {inf, "INF"},
      {-inf, "-INF"},
      {std::nanf(""), "NAN"},
  };
  // TextOf on a float value must agree with FloatText, so both are held to the same table.
  for (const auto& c : cases) {
    EXPECT_EQ(FloatText(c.x), c.text) << "for " << static_cast<double>(c.x);
    EXPECT_EQ(TextOf(TValue::Float(c.x)), c.text);
  }
}

// A reference prints its target's text in brackets, one pair for each step: refToRef leads to
// cell, which holds 5, giving "[[5]]". A native value prints a type name, and an unset value
// prints "Variable" followed by the name behind its id.
TEST_F(Values, TextFormOfEveryTag) {
  TScriptObject* s = Str("abc");
  TScriptObject* a = Arr();
  TValue* cell = Cell(TValue::Int(5));
  TValue* strCell = Cell(TValue::Object(s));
  TValue* refToRef = Cell(TValue::Ref(cell));
  // Native values are not counted, so wrapping these two in a TValue passes no ownership on and
  // the test deletes them itself at the end.
  auto* list = new TElementList();
  auto* table = new THashtable();
  struct Case {
    const char* what;
    TValue v;
    std::string text;
  } cases[] = {
      {"null", TValue::Null(), "null"},
      {"int", TValue::Int(-42), "-42"},
      {"int min", TValue::Int(INT_MIN), "-2147483648"},
      {"float", TValue::Float(0.1f), "0.100000001490116"},
      {"string", TValue::Object(s), "abc"},
      {"empty string", TValue::Object(Str("")), ""},
      {"other object", TValue::Object(a), ObjText(a)},
      {"ref", TValue::Ref(cell), "[5]"},
      {"ref to string", TValue::Ref(strCell), "[abc]"},
      {"ref to ref", TValue::Ref(refToRef), "[[5]]"},
      {"element list", TValue::Native(list), "TList"},
      {"hash table", TValue::Native(table), "THashtable"},
      {"error", TValue::Error(3), "Error #3"},
      {"unset", TValue::Unset(Intern("vtspeed")), "Variablevtspeed"},
  };
  for (const auto& c : cases) EXPECT_EQ(TextOf(c.v), c.text) << c.what;
  delete list;
  delete table;
}

TEST_F(Values, TextFormOfOddValuesStaysBounded) {
  // A cell that refers to itself, and a native value a script made up from a number.
  TValue* self = Cell(TValue::Null());
  *self = TValue::Ref(self);
  // Following the reference leads back to the same cell without end, so the text form has to stop
  // at some depth. It writes "[...]" there, and the size limit checks that the nesting stays
  // small.
  std::string text = TextOf(*self);
  EXPECT_NE(text.find("[...]"), std::string::npos) << text;
  EXPECT_LT(text.size(), 100u);
  // The address is only a number with no object made there, so no type name can be asked for and
  // the general "TObject" is expected.
  EXPECT_EQ(TextOf(TValue::Native(reinterpret_cast<void*>(static_cast<uintptr_t>(0x12340)))), "TObject");
}

TEST_F(Values, NewInstanceFieldsNameThemselves) {
  // Names of their own: the name table keeps the first spelling process-wide.
  TClassRecord* c = k.NewClass("Pair", k.object, {"vt_first", "vt_second"});
  // No field has been assigned yet, so each one reads like an unset value carrying its own field
  // name.
  TScriptObject* o = c->NewInstance();
  EXPECT_EQ(TextOf(o->Field(0)), "Variablevt_first");
  EXPECT_EQ(TextOf(o->Field(1)), "Variablevt_second");
}

// Conversions go by tag and do not parse or follow anything: the string "12" gives int 1 and float
// 0 like every other object here, and a reference to 7 gives 0 and false. Truth is not simply a
// non-zero int: 0.5 truncates to 0 yet is true, and so is a native value. 3e9 lies outside the int
// range and wraps by 2^32: 3000000000 - 4294967296 = -1294967296.
TEST_F(Values, IntegerFloatAndTruthConversions) {
  TValue* cell = Cell(TValue::Int(7));
  struct Case {
    const char* what;
    TValue v;
    int32_t asInt;
    float asFloat;
    bool truth;
  } cases[] = {
      {"null", TValue::Null(), 0, 0.0f, false},
      {"int", TValue::Int(12), 12, 12.0f, true},
      {"int 0", TValue::Int(0), 0, 0.0f, false},
      {"int -1", TValue::Int(-1), -1, -1.0f, true},
      {"float 2.9", TValue::Float(2.9f), 2, 2.9f, true},
      {"float -2.9", TValue::Float(-2.9f), -2, -2.9f, true},
      {"float 0.5", TValue::Float(0.5f), 0, 0.5f, true},
      {"float 0", TValue::Float(0.0f), 0, 0.0f, false},
      {"float -0", TValue::Float(-0.0f), 0, -0.0f, false},
      {"float 3e9 wraps", TValue::Float(3e9f), -1294967296, 3e9f, true},
      {"float 1e30", TValue::Float(1e30f), 0, 1e30f, true},
      {"string 12", TValue::Object(Str("12")), 1, 0.0f, true},
      {"empty string", TValue::Object(Str("")), 1, 0.0f, true},
      {"array", TValue::Object(Arr()), 1, 0.0f, true},
      {"ref to 7", TValue::Ref(cell), 0, 0.0f, false},
      {"native", TValue::Native(k.root), 0, 0.0f, true},
      {"error", TValue::Error(5), 0, 0.0f, false},
      {"unset", TValue::Unset(kNameBody), 0, 0.0f, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToInt(c.v), c.asInt) << c.what;
    EXPECT_EQ(ToFloat(c.v), c.asFloat) << c.what;
    EXPECT_EQ(Truth(c.v), c.truth) << c.what;
    // The pointer-taking helpers for natives must give the same answers as the functions above,
    // with truth as an exact 0 or 1.
    EXPECT_EQ(ValToInt(&c.v), c.asInt) << c.what;
    EXPECT_EQ(ValToFloat(&c.v), c.asFloat) << c.what;
    EXPECT_EQ(ValTruth(&c.v), c.truth ? 1 : 0) << c.what;
  }
  // NaN has no integer value and becomes 0. The next input is below INT_MIN only by its fraction,
  // and truncation toward zero drops that before the range matters.
  EXPECT_EQ(TruncToInt(std::nan("")), 0);
  EXPECT_EQ(TruncToInt(-2147483648.9), INT_MIN);
}

// Differs from TextOf in three cases: strings gain surrounding quotes, other objects become an
// objectFromID call with their handle, and an unset value gives empty text instead of its
// "Variable" form. Numbers, null and errors read the same in both.
TEST_F(Values, SourceTextForm) {
  TScriptObject* quoted = Str("say \"hi\"");
  TScriptObject* a = Arr();
  EXPECT_EQ(SourceText(TValue::Object(quoted)), "\"say \"hi\"\"");  // nothing escaped
  EXPECT_EQ(SourceText(TValue::Object(Str(""))), "\"\"");
  EXPECT_EQ(SourceText(TValue::Object(a)), "objectFromID(" + std::to_string(a->Handle()) + ")");
  EXPECT_EQ(SourceText(TValue::Unset(Intern("vtspeed"))), "");
  EXPECT_EQ(SourceText(TValue::Int(-3)), "-3");
  EXPECT_EQ(SourceText(TValue::Float(0.5f)), "0.5");
  EXPECT_EQ(SourceText(TValue::Null()), "null");
  EXPECT_EQ(SourceText(TValue::Error(2)), "Error #2");
}

// Compare returns 0 for equal, left minus right for two numbers, and 1 for other unequal pairs.
// The left operand picks the rule, so swapping sides can change the answer: the string "12"
// against 12 compares texts and gives 0, while 12 against the string "12" gives 1. References,
// native values and errors differ even from themselves.
TEST_F(Values, ComparisonDifference) {
  TScriptObject* ab = Str("ab");
  TScriptObject* ab2 = Str("ab");
  TScriptObject* a = Arr();
  TScriptObject* b = Arr();
  TValue ref = TValue::Ref(Cell(TValue::Int(1)));
  TValue native = TValue::Native(k.root);
  TValue error = TValue::Error(1);
  // Two ints are subtracted in 32 bits before the result becomes a float. INT_MAX minus -1 would
  // be 2147483648 and wraps to -2147483648, so the sign turns round; INT_MIN minus 1 wraps to
  // 2147483647.
  struct Case {
    const char* what;
    TValue l, r;
    float d;
  } cases[] = {
      {"null null", TValue::Null(), TValue::Null(), 0},
      {"null unset", TValue::Null(), TValue::Unset(0), 0},
      {"unset null", TValue::Unset(1), TValue::Null(), 0},
      {"null 0", TValue::Null(), TValue::Int(0), 1},
      {"null string", TValue::Null(), TValue::Object(ab), 1},
      {"3 5", TValue::Int(3), TValue::Int(5), -2},
      {"5 3", TValue::Int(5), TValue::Int(3), 2},
      {"2147483647 -1 wraps", TValue::Int(INT_MAX), TValue::Int(-1), -2147483648.0f},
      {"int min 1 wraps", TValue::Int(INT_MIN), TValue::Int(1), 2147483647.0f},
      {"3 2.5", TValue::Int(3), TValue::Float(2.5f), 0.5f},
      {"1 1.0", TValue::Int(1), TValue::Float(1.0f), 0},
      {"12 string 12", TValue::Int(12), TValue::Object(Str("12")), 1},
      {"int null", TValue::Int(0), TValue::Null(), 1},
      {"2.5 3", TValue::Float(2.5f), TValue::Int(3), -0.5f},
      {"2.5 0.5", TValue::Float(2.5f), TValue::Float(0.5f), 2},
      {"float array", TValue::Float(1.0f), TValue::Object(a), 1},
      {"string same text", TValue::Object(ab), TValue::Object(ab2), 0},
      {"string itself", TValue::Object(ab), TValue::Object(ab), 0},
      {"string other text", TValue::Object(ab), TValue::Object(Str("ba")), 1},
      {"string other case", TValue::Object(ab), TValue::Object(Str("AB")), 1},
      {"string 12 int 12", TValue::Object(Str("12")), TValue::Int(12), 0},
      {"string null text", TValue::Object(Str("null")), TValue::Null(), 0},
      {"string array text", TValue::Object(Str(ObjText(a))), TValue::Object(a), 0},
      {"array itself", TValue::Object(a), TValue::Object(a), 0},
      {"array other", TValue::Object(a), TValue::Object(b), 1},
      {"array its text", TValue::Object(a), TValue::Object(Str(ObjText(a))), 1},
      {"ref itself", ref, ref, 1},
      {"native itself", native, native, 1},
      {"error itself", error, error, 1},
  };
  // The table itself holds many copies of ab and a, so the counts checked afterwards also show
  // that copying a TValue counts nothing.
  for (const auto& c : cases) EXPECT_EQ(Compare(c.l, c.r), c.d) << c.what;
  // Comparing counts nothing.
  EXPECT_EQ(ab->refCount, 1);
  EXPECT_EQ(a->refCount, 1);
}

TEST_F(Values, ReleaseBelowZeroIsARuntimeErrorAndStaysFree) {
  TScriptObject* a = Arr();
  // Taken while the object is still held, since the error message is expected to begin with this
  // text.
  std::string text = ObjText(a);
  Release(TValue::Object(a));
  EXPECT_EQ(a->refCount, 0);
  try {
    Release(TValue::Object(a));
    FAIL() << "no error";
  } catch (const ERuntimeError& e) {
    EXPECT_EQ(std::string(e.what()), text + ":negative reference count ");
  }
  // The count is lowered before the error is thrown and is not put back, so it stays at -1.
  EXPECT_EQ(a->refCount, -1);
}

TEST_F(Values, AssignAndMoveKeepCountsRight) {
  TScriptObject* a = Arr();
  TScriptObject* b = Arr();
  // The test's own hold accounts for 1 in each count below; whatever is above that belongs to
  // slot.
  TValue slot = TValue::Null();
  Assign(slot, TValue::Object(a));
  EXPECT_EQ(a->refCount, 2);
  Assign(slot, slot);  // onto itself: retained before released
  EXPECT_EQ(a->refCount, 2);
  Assign(slot, TValue::Object(b));
  EXPECT_EQ(a->refCount, 1);
  EXPECT_EQ(b->refCount, 2);
  // Unlike Assign, MoveInto does not retain the new value. The count that was the test's now
  // belongs to slot, so a stays at 1, while b loses the one slot had and falls from 2 to 1.
  MoveInto(slot, TValue::Object(a));  // a's reference moves in, b's goes
  EXPECT_EQ(a->refCount, 1);
  EXPECT_EQ(b->refCount, 1);
  Retain(TValue::Int(3));  // only objects are counted
  Release(TValue::Native(k.root));
}

TEST_F(Values, HelpersReadArgumentsAndTags) {
  // Arguments lie directly below the result cell and are numbered backwards from it: argument 1 is
  // the last one, at frame[1], and argument 2 is at frame[0].
  TValue frame[4] = {TValue::Int(3), TValue::Float(1.5f), TValue::Null(), TValue::Null()};
  TValue* result = &frame[2];
  EXPECT_EQ(ValSelf(result), result);
  EXPECT_EQ(ValArg(result, 1), &frame[1]);
  EXPECT_EQ(ValArg(result, 2), &frame[0]);
  EXPECT_EQ(ValType(ValArg(result, 1)), vtFloat);
  EXPECT_EQ(ValType(ValArg(result, 2)), vtInt);

  TScriptObject* a = Arr();
  TValue obj = TValue::Object(a), native = TValue::Native(k.root), n = TValue::Int(1);
  EXPECT_EQ(ValObject(&obj), a);
  // A value with another tag yields a null pointer, so natives can test for the type and fetch the
  // pointer in one call.
  EXPECT_EQ(ValObject(&n), nullptr);
  EXPECT_EQ(ValObject(&native), nullptr);
  EXPECT_EQ(ValNative(&native), static_cast<void*>(k.root));
  EXPECT_EQ(ValNative(&obj), nullptr);
  EXPECT_EQ(ValTruth(&n), 1);  // exactly 1, not any non-zero
}

TEST_F(Values, ValToTextWritesTextAndNul) {
  char buffer[64];
  // Filled with a visible byte so that a write past the terminator shows up.
  std::memset(buffer, '#', sizeof buffer);
  TValue f = TValue::Float(0.1f);
  // The returned length leaves out the NUL: "0.100000001490116" has 17 characters, the NUL lands
  // at index 17, and index 18 must be untouched.
  EXPECT_EQ(ValToText(&f, buffer), 17);
  EXPECT_STREQ(buffer, "0.100000001490116");
  EXPECT_EQ(buffer[18], '#');  // nothing written past the NUL

  TValue s = TValue::Object(Str("\x82\xa0\x82\xa2"));  // two double-byte characters
  // The length counts bytes, so two double-byte characters give 4, and the bytes are copied
  // without conversion.
  EXPECT_EQ(ValToText(&s, buffer), 4);
  EXPECT_STREQ(buffer, "\x82\xa0\x82\xa2");

  TValue empty = TValue::Object(Str(""));
  EXPECT_EQ(ValToText(&empty, buffer), 0);
  EXPECT_EQ(buffer[0], '\0');
}

TEST_F(Values, SettersReleaseTheOldContent) {
  TScriptObject* a = Arr();
  TValue dst = TValue::Null();
  // Puts a into dst again before each setter, so a starts at 2 and a setter that forgets to
  // release the old content leaves it there instead of at 1. The ASSERT inside leaves only the
  // lambda, not the whole test.
  auto hold = [&] {
    Assign(dst, TValue::Object(a));
    ASSERT_EQ(a->refCount, 2);
  };

  hold();
  EXPECT_EQ(ValSetInt(&dst, -7), -7);
  EXPECT_TRUE(dst.SameBits(TValue::Int(-7)));
  EXPECT_EQ(a->refCount, 1);

  hold();
  ValSetFloat(&dst, 2.5f);
  EXPECT_TRUE(dst.SameBits(TValue::Float(2.5f)));
  EXPECT_EQ(a->refCount, 1);

  hold();
  ValSetNull(&dst);
  EXPECT_EQ(dst.tag, vtNull);
  EXPECT_EQ(a->refCount, 1);

  hold();
  ValSetNative(&dst, k.root);
  EXPECT_TRUE(dst.SameBits(TValue::Native(k.root)));
  EXPECT_EQ(a->refCount, 1);

  hold();
  ValAssign(&dst, nullptr);  // a missing source means null
  EXPECT_EQ(dst.tag, vtNull);
  EXPECT_EQ(a->refCount, 1);

  TScriptObject* b = Arr();
  hold();
  TValue src = TValue::Object(b);
  // The source is retained, not moved: b is then held by the test and by dst, while the local src
  // counts for nothing.
  ValAssign(&dst, &src);
  EXPECT_EQ(dst.obj(), b);
  EXPECT_EQ(a->refCount, 1);
  EXPECT_EQ(b->refCount, 2);
  // Assigning a cell to itself must leave the count at 2, as must setting the object it already
  // holds further down.
  ValAssign(&dst, &dst);
  EXPECT_EQ(b->refCount, 2);

  ValSetObject(&dst, a);
  EXPECT_EQ(dst.obj(), a);
  EXPECT_EQ(a->refCount, 2);
  EXPECT_EQ(b->refCount, 1);
  ValSetObject(&dst, a);
  EXPECT_EQ(a->refCount, 2);

  ValSetString(&dst, "hello");
  EXPECT_EQ(a->refCount, 1);
  ASSERT_NE(StringOf(dst), nullptr);
  EXPECT_EQ(TextOf(dst), "hello");
  // The setter makes the string itself, so dst is its only holder.
  EXPECT_EQ(dst.obj()->refCount, 1);

  // Replacing a string with a string: the old one is dropped, the new one held once.
  TScriptObject* old = dst.obj();
  ValSetString(&dst, nullptr);
  // Reading 0 here also shows that the new string did not take over the old one's block. Were the
  // old string released before the new one is made, its block could be reused and this count would
  // read 1.
  EXPECT_EQ(old->refCount, 0);
  EXPECT_EQ(TextOf(dst), "");
  EXPECT_EQ(dst.obj()->refCount, 1);
}

TEST_F(Values, GlobalCellCreatesDollarGlobalsOnDemand) {
  // Compared as a difference, so globals that are already there do not matter.
  std::size_t before = gRuntime.tree.userGlobals->Children().size();
  TValue* cell = GlobalCell("$vt_score");
  ASSERT_NE(cell, nullptr);
  ASSERT_EQ(gRuntime.tree.userGlobals->Children().size(), before + 1);
  TResource* made = gRuntime.tree.userGlobals->FindChild("$vt_score");
  ASSERT_NE(made, nullptr);
  // The returned pointer is the resource's own value cell, not a copy, so writing through it
  // changes the global.
  EXPECT_EQ(made->GetValueCell(), cell);
  EXPECT_TRUE(cell->tag == vtUnset || cell->tag == vtNull) << TextOf(*cell);
  // Found again, ignoring case, without making another.
  EXPECT_EQ(GlobalCell("$vt_score"), cell);
  EXPECT_EQ(GlobalCell("$VT_Score"), cell);
  EXPECT_EQ(gRuntime.tree.userGlobals->Children().size(), before + 1);

  // Names without "$" give none and create nothing.
  EXPECT_EQ(GlobalCell("vt_score"), nullptr);
  EXPECT_EQ(GlobalCell(""), nullptr);
  EXPECT_EQ(GlobalCell("usrglobal"), nullptr);
  EXPECT_EQ(gRuntime.tree.userGlobals->Children().size(), before + 1);
}

TEST_F(Values, SetGlobalAssignsWithCounts) {
  TScriptObject* s = Str("text");
  SetGlobal("$vt_name", TValue::Object(s));
  TValue* cell = GlobalCell("$vt_name");
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->obj(), s);
  EXPECT_EQ(s->refCount, 2);
  // The other spelling reaches the same cell, so the pointer fetched above sees the new value, and
  // the string's count falls back from 2 to 1.
  SetGlobal("$VT_NAME", TValue::Int(4));
  EXPECT_TRUE(cell->SameBits(TValue::Int(4)));
  EXPECT_EQ(s->refCount, 1);

  std::size_t before = gRuntime.tree.userGlobals->Children().size();
  SetGlobal("vt_name", TValue::Object(s));
  // With no cell to assign to, the value must not be retained either, or the string would keep a
  // count that nothing gives back.
  EXPECT_EQ(s->refCount, 1);
  EXPECT_EQ(gRuntime.tree.userGlobals->Children().size(), before);
  EXPECT_TRUE(cell->SameBits(TValue::Int(4)));
}

}  // namespace
}  // namespace mevok::test

namespace mevok::test {
namespace {

// Takes from the front half move the front, from the back half the tail;
// with adds and inserts between them, the list reads like a plain sequence
// and its counts stay right.
TEST(ElementList, TakesAddsAndInsertsKeepTheSequence) {
  TElementList list;
  // A plain vector undergoes the same operations. Values are step numbers and so never repeat,
  // which makes any misplaced element visible.
  std::vector<int32_t> model;
  // A fixed seed repeats the same sequence on each run, so a failing step can be reproduced.
  uint32_t seed = 7;
  // A linear congruential generator whose unsigned arithmetic wraps by design. The low 8 bits are
  // dropped because they repeat with short periods. The argument must not be 0, as it is used as a
  // divisor.
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  // The statistic covers every list in the process, so only the change from here on is checked.
  int64_t elements = gRuntime.stats.listElements;
  for (int step = 0; step < 20000; ++step) {
    uint32_t what = next(10);
    // Of ten outcomes, four add, one inserts and five take, so growth and shrinking balance and
    // the list often runs short or empty. An empty list always gets an add, which also keeps the
    // takes from asking for next(0).
    if (what < 4 || model.empty()) {
      list.Add(TValue::Int(step));
      model.push_back(step);
    } else if (what < 5) {
      // One more than the size, so that inserting at the very end is also tried.
      int at = static_cast<int>(next(static_cast<uint32_t>(model.size()) + 1));
      list.Insert(at, TValue::Int(step));
      model.insert(model.begin() + at, step);
    } else {
      // Mostly the oldest, as when the first-made objects die first.
      int at = what < 8 ? static_cast<int>(next(3) % model.size()) : static_cast<int>(next(static_cast<uint32_t>(model.size())));
      // Three of the five take outcomes pick one of the first three places, with the remainder
      // keeping the index valid when fewer elements are left; the other two pick any place, which
      // reaches the back half.
      ASSERT_EQ(list.Take(at).i, model[at]) << "step " << step;
      model.erase(model.begin() + at);
    }
    ASSERT_EQ(list.Size(), static_cast<int>(model.size()));
  }
  for (int i = 0; i < list.Size(); ++i) ASSERT_EQ(list.At(i).i, model[i]) << i;
  // Removes many elements in one pass, and those kept must stay in order, as std::erase_if leaves
  // them in the model.
  list.TakeWhere([](const TValue& v) { return v.i % 2 == 0; });
  std::erase_if(model, [](int32_t v) { return v % 2 == 0; });
  ASSERT_EQ(list.Size(), static_cast<int>(model.size()));
  for (int i = 0; i < list.Size(); ++i) ASSERT_EQ(list.At(i).i, model[i]) << i;
  // The list is still alive, so its remaining elements must be exactly what the statistic gained
  // over its starting value.
  EXPECT_EQ(gRuntime.stats.listElements, elements + static_cast<int64_t>(model.size()));
}

}  // namespace
}  // namespace mevok::test
