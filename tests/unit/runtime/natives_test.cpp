/*
 * Calls the core natives of objects, strings and arrays by name on a mini kernel and checks
 * results, reference counts and error texts. A test goes through CallObj, CallStr or CallArr,
 * which find the native in its class and hand receiver and arguments to the harness; the returned
 * value stays held until the fixture is destroyed, so it counts in the expected reference counts.
 * Random state, host hooks, statistics and the step allowance live in gRuntime, which outlasts a
 * test, so the fixture resets what later tests could trip over. The last group assembles small
 * bytecode bodies and runs them as processes, because suspending, tracing and killing need a
 * running one.
 */
#include "runtime/natives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "mini_kernel.h"
#include "native_harness.h"
#include "runtime/convert.h"
#include "runtime/errors.h"
#include "runtime/names.h"
#include "runtime/object.h"
#include "runtime/sjis.h"
#include "runtime/stats.h"

namespace mevok::test {
namespace {

// clang-format off
const char* const kObjectNativeNames[] = {
    "print", "suspend", "currentProcess", "currentFunc", "getGlobal", "setGlobal", "_getClassName",
    "_getParentClassName", "_newInstance", "native_is", "_n_objhandle", "_n_refcount", "native_gc_mark",
    "_n_clearAllValues", "_n_errorValue", "TObject", "breakExec", "_n_refresh", "_inspect", "_dynamicInspect",
    "isInt", "isFloat", "valueOf", "getTime", "_n_randomize", "rnd", "sin", "cos", "angle", "dist", "sqrt", "trunc",
    "floor", "_n_getValueCount", "_n_getValueName", "_n_getValueIndex", "_n_getValueByIndex", "_n_setValueByIndex",
    "_n_initResource", "_n_getResource", "setMapPat", "getkey"};
// native_init also stands in the array list. The two don't clash, because names are declared and
// bound per class.
const char* const kStringNativeNames[] = {
    "native_init", "native_length", "native_strcat", "_n_wlength", "native_charAt", "native_substring",
    "_n_wsubstring", "_n_split", "_free_body"};
const char* const kArrayNativeNames[] = {
    "native_init", "native_add", "_n_insert", "native_get", "native_set", "native_delete", "native_size",
    "native_indexof", "native_lightindexof", "_n_pack", "native_free"};
// clang-format on

// A mini kernel whose core classes declare every core native, bound by the
// Bind functions; values handed to or returned by natives are held until the
// end of the test.
class NativesTest : public ::testing::Test, public TNativeHarness {
 protected:
  // Declaring comes before binding: the methods start with the entry NativeNotImplemented, and the
  // Bind calls replace it by name. The object class gets two tables, general and mathematical, so
  // leaving out either would leave some of its natives unbound. Foo is created last, with fields a
  // and b at indexes 0 and 1, which the tests by index rely on.
  NativesTest() {
    Declare(k.object, kObjectNativeNames);
    Declare(k.string, kStringNativeNames);
    Declare(k.array, kArrayNativeNames);
    BindNativeTable(kObjectNatives, k.object);
    BindNativeTable(kObjectMathNatives, k.object);
    BindNativeTable(kStringNatives, k.string);
    BindNativeTable(kArrayNatives, k.array);
    foo = k.NewClass("Foo", k.object, {"a", "b"});
  }
  // Runs after TearDown has deleted the lists. The hooks must be cleared here because the tests
  // install lambdas that capture their own locals by reference, and gRuntime would keep them into
  // the next test.
  ~NativesTest() override {
    ReleaseHeld();
    gRuntime.host.runSnippet = nullptr;
    gRuntime.host.keyDown = nullptr;
    gRuntime.host.keyPressed = nullptr;
    gRuntime.host.appActive = nullptr;
    gRuntime.host.designMode = nullptr;
    gRuntime.host.soundRefresh = nullptr;
    gRuntime.host.scriptObject = nullptr;
    gRuntime.interpreter.stepAllowance = kStepBudget;
  }

  // N is deduced from the array, so the name lists need no separate length. A name the class
  // already finds is left as it is, which keeps methods the kernel declared itself from being
  // added twice.
  template <std::size_t N>
  void Declare(TClassRecord* c, const char* const (&names)[N]) {
    for (const char* n : names)
      if (!c->FindMethod(n)) k.AddNative(c, n, NativeNotImplemented);
  }

  // The cast is unchecked: the name must belong to a native, not to a script method. A misspelt
  // name yields null.
  TNativeFunction* Native(TClassRecord* c, const char* name) { return static_cast<TNativeFunction*>(c->FindMethod(name)); }

  // A new instance starts with a count of 0 and the hold makes it 1. That 1 is the base from which
  // the reference count tests calculate.
  TValue Obj(TScriptObject* o) { return Hold(TValue::Object(o)); }
  TValue NewFoo() { return Obj(foo->NewInstance()); }
  // A list is a host object without a reference count, so holding its value would not keep or free
  // it. The fixture remembers the pointer and deletes it in TearDown.
  TValue NewList(const std::vector<TValue>& values = {}) {
    auto* list = new TElementList();
    for (const TValue& v : values) list->Add(v);
    lists_.push_back(list);
    return TValue::Native(list);
  }
  TElementList* List(const TValue& v) { return HostAs<TElementList>(v); }

  // The harness call with the receiver before the arguments.
  TValue Call(TClassRecord* c, const char* name, TValue self, std::vector<TValue> args = {}) {
    // Invoke takes the receiver last, so the order is swapped here. The result is whatever the
    // native left as the call's value, which is the receiver itself if it set nothing.
    return Invoke(Native(c, name), std::move(args), self);
  }
  TValue CallObj(const char* name, std::vector<TValue> args = {}, TValue self = TValue::Null()) {
    // A null receiver means the shared Foo, made at first use and kept, so successive calls in one
    // test act on the same object. A test that wants a null receiver has to use Call directly.
    if (self.tag == vtNull) self = receiver_.tag == vtNull ? (receiver_ = NewFoo()) : receiver_;
    return Call(k.object, name, self, std::move(args));
  }
  TValue CallStr(const std::string& text, const char* name, std::vector<TValue> args = {}) {
    // A new String object is made per call, so a change made to one receiver can't show up in the
    // next call.
    return Call(k.string, name, Str(text), std::move(args));
  }
  TValue CallArr(const char* name, std::vector<TValue> args) {
    // The receiver is only a place for the call's value; the list being worked on is passed as the
    // first argument. That is why an untouched result has the tag vtObject.
    if (arrayReceiver_.tag == vtNull) arrayReceiver_ = Obj(k.NewArray({}));
    return Call(k.array, name, arrayReceiver_, std::move(args));
  }

  // The texts of the elements of an Array value.
  std::vector<std::string> Elements(const TValue& array) {
    // A value that is no object, or an object without a list, also gives an empty vector. Tests
    // that expect no elements therefore check the tag first.
    std::vector<std::string> out;
    if (array.tag != vtObject) return out;
    TElementList* list = HostAs<TElementList>(array.obj()->Field(gRuntime.core.arrayListField));
    if (!list) return out;
    for (int i = 0; i < list->Size(); ++i) out.push_back(TextOf(list->At(i)));
    return out;
  }

  void TearDown() override {
    // A test may already have freed a list through native_free. HostAs then answers null for the
    // old pointer, and deleting null does nothing, so no list is deleted twice.
    for (TElementList* l : lists_) delete HostAs<TElementList>(TValue::Native(l));
  }

  TClassRecord* foo;

 private:
  std::vector<TElementList*> lists_;
  TValue receiver_ = TValue::Null();
  TValue arrayReceiver_ = TValue::Null();
};

TEST_F(NativesTest, BindingSetsEveryDeclaredNativeByItsName) {
  // The message is evaluated only if the check fails, that is when there is at least one error, so
  // index 0 exists.
  EXPECT_TRUE(k.reporter.errors.empty()) << k.reporter.errors[0].text;
  for (TClassRecord* c : {k.object, k.string, k.array})
    for (TFunction* f : c->methods) {
      // Script methods have no entry, and the cast below holds for natives alone.
      if (f->kind != TFunctionKind::Native) continue;
      EXPECT_NE(static_cast<TNativeFunction*>(f)->entry, NativeNotImplemented) << c->name << "." << f->GetName();
    }
}

// --- Mathematics -------------------------------------------------------------

TEST_F(NativesTest, RandomSequenceFollowsTheGeneratorFromItsSeed) {
  CallObj("_n_randomize", {TValue::Int(0)});  // 0 xor the initial state: the initial state
  // Without an argument the result is the new state divided by 2^30: 166620180 / 1073741824 is
  // about 0.155.
  EXPECT_FLOAT_EQ(CallObj("rnd").f, 166620180 / 1073741824.0f);
  // With a range n the state is divided by 2^30 / n. For 65536 the divisor is 16384, and 586179908
  // / 16384 gives 35777, the fraction dropped.
  EXPECT_EQ(CallObj("rnd", {TValue::Int(65536)}).i, 586179908 / 16384);
  EXPECT_EQ(gRuntime.randomState, 586179908u);
  // Only the low 24 bits of the seed count.
  CallObj("_n_randomize", {TValue::Int(0x1000005)});
  // 0x1000005 is 5 with bit 24 set on top, so both seeds must lead to the same state.
  uint32_t a = gRuntime.randomState;
  CallObj("_n_randomize", {TValue::Int(5)});
  EXPECT_EQ(gRuntime.randomState, a);
}

TEST_F(NativesTest, RandomIntegersStayInTheirRange) {
  // The fixed seed makes the sequence the same on each run, so the bounds on spread below can't
  // fail by chance.
  CallObj("_n_randomize", {TValue::Int(42)});
  std::set<int32_t> seen;
  // Both start outside the expected range, so the first draw replaces them.
  int32_t lo = 1 << 30, hi = -1;
  for (int i = 0; i < 20000; ++i) {
    TValue v = CallObj("rnd", {TValue::Int(65536)});
    ASSERT_EQ(v.tag, vtInt);
    lo = std::min(lo, v.i);
    hi = std::max(hi, v.i);
    seen.insert(v.i);
  }
  EXPECT_GE(lo, 0);
  EXPECT_LE(hi, 65535);
  EXPECT_LT(lo, 500);
  EXPECT_GT(hi, 65000);
  // 20000 even draws from 65536 values should hit roughly 17000 different ones. The limit of 10000
  // leaves room but catches a generator stuck in a short cycle.
  EXPECT_GT(seen.size(), 10000u);
  // Ranges of 1, 0 and below leave 0 as the sole answer. The largest int is the opposite edge:
  // 2^30 / 2147483647 is 0 in integer division, so it can't serve as a divisor as it stands.
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(CallObj("rnd", {TValue::Int(1)}).i, 0);
    EXPECT_EQ(CallObj("rnd", {TValue::Int(0)}).i, 0);
    EXPECT_EQ(CallObj("rnd", {TValue::Int(-9)}).i, 0);
    TValue f = CallObj("rnd");
    ASSERT_EQ(f.tag, vtFloat);
    EXPECT_GE(f.f, 0.0f);
    EXPECT_LE(f.f, 1.0f);
    // Beyond 2^30 the range is still honoured (no division by zero).
    TValue big = CallObj("rnd", {TValue::Int(2147483647)});
    EXPECT_GE(big.i, 0);
  }
}

// The argument is cut to an integer and brought into 0 to 359 before the function is taken. So
// 30.9 gives the sine of 30, 450 that of 90, and -1 that of 359. The smallest int leaves -128
// after division by 360, and adding 360 gives 232; it is written as a subtraction because
// 2147483648 doesn't fit an int literal.
TEST_F(NativesTest, SineAndCosineUseWholeDegrees) {
  struct Case {
    const char* fn;
    TValue arg;
    float expected;
  } cases[] = {
      {"sin", TValue::Int(-90), -1.0f},
      {"sin", TValue::Int(90), 1.0f},
      {"sin", TValue::Int(450), 1.0f},
      {"sin", TValue::Float(30.9f), 0.5f},
      {"sin", TValue::Int(30), 0.5f},
      {"sin", TValue::Int(-360), 0.0f},
      {"sin", TValue::Int(-1), static_cast<float>(std::sin(359 * std::numbers::pi / 180))},
      {"cos", TValue::Int(0), 1.0f},
      {"cos", TValue::Int(180), -1.0f},
      {"cos", TValue::Int(-180), -1.0f},
      {"cos", TValue::Int(720), 1.0f},
      {"cos", TValue::Float(-0.5f), 1.0f},
      {"sin", TValue::Null(), 0.0f},
      {"cos", TValue::Int(-2147483647 - 1), static_cast<float>(std::cos(232 * std::numbers::pi / 180))},
  };
  for (const Case& c : cases) {
    TValue v = CallObj(c.fn, {c.arg});
    // Stops at a wrong tag, since v.f means something only in a float value.
    ASSERT_EQ(v.tag, vtFloat) << c.fn << " " << TextOf(c.arg);
    EXPECT_NEAR(v.f, c.expected, 1e-6f) << c.fn << " " << TextOf(c.arg);
  }
}

// Within an eighth of the circle the result is 45 times the smaller component over the larger, not
// the arc tangent. (1, 0.5) gives 45 * 0.5 = 22.5 where the true angle is about 26.6; (0.5, 1) is
// 90 - 22.5 = 67.5 and (-1, 0.5) is 180 - 22.5 = 157.5. Replacing this with atan2 would break
// these rows. (0, 0) answers 0 without a division.
TEST_F(NativesTest, AngleIsExactAtMultiplesOf45AndLinearBetween) {
  struct Case {
    float x, y, expected;
  } cases[] = {{1, 1, 45},     {1, 0.5f, 22.5f}, {0, -1, -90},       {0, 0, 0},         {-1, 0, 180}, {0, 1, 90},
               {-1, -1, -135}, {0.5f, 1, 67.5f}, {-1, 0.5f, 157.5f}, {-2, -1, -157.5f}, {5, 0, 0},    {0.00001f, 0, 0}};
  for (const Case& c : cases) {
    TValue v = CallObj("angle", {TValue::Float(c.x), TValue::Float(c.y)});
    ASSERT_EQ(v.tag, vtFloat);
    EXPECT_FLOAT_EQ(v.f, c.expected) << c.x << "," << c.y;
  }
  EXPECT_FLOAT_EQ(CallObj("angle", {TValue::Int(3), TValue::Int(-3)}).f, -45.0f);
}

// floor and trunc part ways below zero: -2.5 becomes -3 with one and -2 with the other. A root of
// a negative number is null, not a NaN, and dist takes the two differences, not two points.
TEST_F(NativesTest, RoundingRootsAndDistances) {
  struct Case {
    const char* fn;
    std::vector<TValue> args;
    std::string expected;  // text form of the result
    TVType tag;
  } cases[] = {
      {"floor", {TValue::Float(-2.5f)}, "-3", vtInt},
      {"trunc", {TValue::Float(-2.5f)}, "-2", vtInt},
      {"floor", {TValue::Float(2.5f)}, "2", vtInt},
      {"trunc", {TValue::Float(2.9f)}, "2", vtInt},
      {"floor", {TValue::Int(7)}, "7", vtInt},
      {"floor", {TValue::Float(-3.0f)}, "-3", vtInt},
      {"trunc", {TValue::Null()}, "0", vtInt},
      {"sqrt", {TValue::Int(16)}, "4", vtFloat},
      {"sqrt", {TValue::Float(-1)}, "null", vtNull},
      {"sqrt", {TValue::Int(0)}, "0", vtFloat},
      {"dist", {TValue::Int(3), TValue::Int(4)}, "5", vtFloat},
      {"dist", {TValue::Float(-3), TValue::Int(0)}, "3", vtFloat},
      {"isInt", {TValue::Int(3)}, "1", vtInt},
      {"isInt", {TValue::Float(3)}, "0", vtInt},
      {"isFloat", {TValue::Float(3)}, "1", vtInt},
      {"isFloat", {TValue::Null()}, "0", vtInt},
  };
  for (const Case& c : cases) {
    TValue v = CallObj(c.fn, c.args);
    // The tag is checked beside the text because the text alone can't tell them apart: the float 4
    // and the integer 4 both read "4".
    EXPECT_EQ(v.tag, c.tag) << c.fn << " " << TextOf(c.args[0]);
    EXPECT_EQ(TextOf(v), c.expected) << c.fn << " " << TextOf(c.args[0]);
  }
}

// An integer is an optional minus and digits; a float needs a point with at least one digit after
// it, while digits before it may be absent. So ".5" passes and "7." does not. A plus sign, spaces
// and an exponent are refused, yet one newline at the end is let through. 0.1 comes back as
// 0.100000001490116 because it is stored in single precision and printed with 15 digits.
TEST_F(NativesTest, ValueOfRecognisesTheTwoNumberForms) {
  struct Case {
    std::string text;
    TVType tag;
    std::string value;
  } cases[] = {
      {".5", vtFloat, "0.5"},
      {"-7", vtInt, "-7"},
      {"7.", vtNull, "null"},
      {"abc", vtNull, "null"},
      {"-0.25", vtFloat, "-0.25"},
      {"-.5", vtFloat, "-0.5"},
      {"007", vtInt, "7"},
      {"-", vtNull, "null"},
      {"", vtNull, "null"},
      {"1.2.3", vtNull, "null"},
      {"+5", vtNull, "null"},
      {" 5", vtNull, "null"},
      {"5 ", vtNull, "null"},
      {"1e5", vtNull, "null"},
      {"12\n", vtInt, "12"},
      {"2147483647", vtInt, "2147483647"},
      {"-2147483648", vtInt, "-2147483648"},
      {"0.1", vtFloat, "0.100000001490116"},
      {"-0", vtInt, "0"},
  };
  for (const Case& c : cases) {
    TValue v = CallObj("valueOf", {Str(c.text)});
    EXPECT_EQ(v.tag, c.tag) << "'" << c.text << "'";
    EXPECT_EQ(TextOf(v), c.value) << "'" << c.text << "'";
  }
  // Numbers are read from their text form.
  EXPECT_EQ(CallObj("valueOf", {TValue::Int(12)}).i, 12);
  EXPECT_FLOAT_EQ(CallObj("valueOf", {TValue::Float(1.5f)}).f, 1.5f);
  // The float 100 has the text "100", which matches the integer form, so the type changes on the
  // way.
  EXPECT_EQ(CallObj("valueOf", {TValue::Float(100.0f)}).tag, vtInt);
}

TEST_F(NativesTest, ValueOfAnIntegerBeyond32BitsIsAConversionError) {
  // The first two lie one beyond the ends of the 32-bit range, whose ends themselves are accepted.
  // The third doesn't fit 64 bits either, so parsing into a wider integer and then comparing would
  // not be enough.
  for (const char* text : {"2147483648", "-2147483649", "99999999999999999999"}) {
    try {
      CallObj("valueOf", {Str(text)});
      // Reached only if no exception was thrown; without it a silent success would pass the test.
      ADD_FAILURE() << text;
    } catch (const ERuntimeError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("'") + text + "' is not a valid integer value");
    }
  }
}

// A native that gets too few arguments returns early and leaves the receiver as the call's value.
// SameBits compares the value itself, so an equal copy in another object would not pass.
TEST_F(NativesTest, TooFewArgumentsLeaveTheReceiver) {
  TValue self = NewFoo();
  for (const char* name : {"print", "getGlobal", "setGlobal", "_newInstance", "native_is", "_n_objhandle",
                           "_n_refcount", "TObject", "isInt", "valueOf", "sin", "angle", "dist", "sqrt", "floor",
                           "_n_getValueName", "_n_getValueByIndex", "_n_setValueByIndex", "_n_getResource"}) {
    TValue v = Call(k.object, name, self);
    EXPECT_TRUE(v.SameBits(self)) << name;
  }
  TValue one = Call(k.object, "angle", self, {TValue::Int(1)});
  EXPECT_TRUE(one.SameBits(self));
  for (const char* name : {"native_init", "native_strcat", "native_charAt", "native_substring", "_n_wsubstring"}) {
    TValue s = Str("abc");
    EXPECT_TRUE(Call(k.string, name, s).SameBits(s)) << name;
  }
  TValue list = NewList({TValue::Int(1)});
  for (const char* name : {"native_add", "native_get", "native_delete", "native_indexof", "_n_pack"})
    EXPECT_TRUE(Call(k.array, name, self, {list}).SameBits(self)) << name;
  // native_delete without an index must not have removed the element, nor native_add have appended
  // one.
  EXPECT_EQ(List(list)->Size(), 1);
}

// --- Strings -------------------------------------------------------------------

TEST_F(NativesTest, SubstringCountsFromTheStartItIsGiven) {
  // The end is exclusive, and the length is worked out as to - from before a negative start is
  // moved to 0. So (-2, 3) takes 5 characters from the beginning, "hello", and (-2, 2) takes 4,
  // "hell". A length below 1 gives the empty text, and one that is too long is cut at the end.
  struct Case {
    int from;
    int to;  // -99: not passed
    std::string expected;
  } cases[] = {{1, 3, "el"}, {1, -99, "ello"}, {-2, 3, "hello"}, {-2, 2, "hell"}, {3, 1, ""},
               {2, 2, ""},   {2, 100, "llo"},  {10, -99, ""},    {5, -99, ""},    {0, -99, "hello"}};
  for (const Case& c : cases) {
    std::vector<TValue> args = {TValue::Int(c.from)};
    if (c.to != -99) args.push_back(TValue::Int(c.to));
    TValue v = CallStr("hello", "native_substring", args);
    // An empty result must still be a String object, not null.
    ASSERT_NE(StringOf(v), nullptr);
    EXPECT_EQ(TextOf(v), c.expected) << c.from << "," << c.to;
  }
}

TEST_F(NativesTest, WideCharactersInLengthAndSubstring) {
  // Two literals are needed because a hex escape takes as many hex digits as follow: "\xB1a" would
  // be read as the single escape B1A.
  const std::string kana =
      "\xB1"
      "a";  // half-width katakana, then a letter
  EXPECT_EQ(CallStr(kana, "native_length").i, 2);
  // _n_wlength takes every byte from 0x80 up as a lead byte ...
  EXPECT_EQ(CallStr(kana, "_n_wlength").i, 1);
  // ... _n_wsubstring sees two one-byte characters.
  EXPECT_EQ(TextOf(CallStr(kana, "_n_wsubstring", {TValue::Int(1)})), "a");
  EXPECT_EQ(TextOf(CallStr(kana, "_n_wsubstring", {TValue::Int(0), TValue::Int(1)})), "\xB1");

  const std::string aiu = Sjis("あいう");
  EXPECT_EQ(CallStr(aiu, "_n_wlength").i, 3);
  // Indexes count characters, and the three kana take two bytes each. As with bytes, the length
  // comes from the original start: (-1, 1) is 2 characters from the beginning, "あい".
  struct Case {
    int from, to;
    std::string expected;
  } cases[] = {{1, -99, "いう"}, {0, 1, "あ"}, {1, 2, "い"}, {-1, 1, "あい"}, {2, 9, "う"}, {3, -99, ""}, {2, 1, ""}};
  for (const Case& c : cases) {
    std::vector<TValue> args = {TValue::Int(c.from)};
    if (c.to != -99) args.push_back(TValue::Int(c.to));
    EXPECT_EQ(TextOf(CallStr(aiu, "_n_wsubstring", args)), Sjis(c.expected)) << c.from << "," << c.to;
  }
  // Character 2 sits at byte 3, since the kana before it takes two bytes.
  EXPECT_EQ(TextOf(CallStr("a" + Sjis("あ") + "b", "_n_wsubstring", {TValue::Int(2)})), "b");
}

// Each byte at the edges of the Shift-JIS lead ranges (0x81-0x9F, 0xE0-0xFC)
// through every function that steps over double-byte characters. _n_wlength
// and _n_wsubstring keep their own wider ranges: every byte from 0x80 up, and
// 0x80-0x9F with 0xE0 up.
TEST_F(NativesTest, LeadByteEdgesThroughEveryDoubleByteWalk) {
  // Three ideas of a wide character are compared, and the columns must be changed one by one, not
  // together. 0xA0 and 0xDF are wide for _n_wlength alone; 0x80 and 0xFD are wide for both wide
  // natives but no lead byte to the rest of the runtime.
  struct Case {
    unsigned char byte;
    bool lead, wideInWLength, wideInWSubstring;
  } cases[] = {
      {0x7F, false, false, false}, {0x80, false, true, true}, {0x81, true, true, true},
      {0x9F, true, true, true},    {0xA0, false, true, false}, {0xDF, false, true, false},
      {0xE0, true, true, true},    {0xFC, true, true, true},   {0xFD, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int(c.byte));
    const std::string b(1, static_cast<char>(c.byte));
    EXPECT_EQ(IsSjisLead(c.byte), c.lead);
    EXPECT_EQ(SjisCharLen(b + "|A", 0), c.lead ? 2u : 1u);
    // Counting 2 here would take a walk past the end of the text.
    EXPECT_EQ(SjisCharLen(b, 0), 1u);  // a lead byte at the end stands alone
    // The byte after a lead byte is never folded.
    EXPECT_EQ(LowerSjis(b + "A"), b + (c.lead ? "A" : "a"));
    EXPECT_EQ(SameName(b + "A", b + "a"), !c.lead);
    // A separator that is the second byte of a character does not split.
    std::vector<std::string> fields = c.lead ? std::vector<std::string>{b + "|A"} : std::vector<std::string>{b, "A"};
    EXPECT_EQ(Elements(CallStr(b + "|A", "_n_split", {Str("|")})), fields);
    // The text has three bytes. If the first is wide it takes the bar with it, leaving 2
    // characters, and character 1 is then the letter. For 0xA0 the two natives disagree: the
    // length is 2, yet the substring from 1 is "|A".
    EXPECT_EQ(CallStr(b + "|A", "_n_wlength").i, c.wideInWLength ? 2 : 3);
    EXPECT_EQ(TextOf(CallStr(b + "|A", "_n_wsubstring", {TValue::Int(1)})), c.wideInWSubstring ? "A" : "|A");
  }
}

TEST_F(NativesTest, CharAtStrcatAndInit) {
  EXPECT_EQ(CallStr("AB", "native_charAt", {TValue::Int(1)}).i, 66);
  // The byte is read as unsigned: 0x82 gives 130, not -126.
  EXPECT_EQ(CallStr("\x82\xA0", "native_charAt", {TValue::Int(0)}).i, 0x82);
  // 2 is the length itself, so it is the first index outside the text. Outside, the receiver comes
  // back instead of a character code.
  for (int i : {2, -1, 100}) {
    TValue s = Str("AB");
    EXPECT_TRUE(Call(k.string, "native_charAt", s, {TValue::Int(i)}).SameBits(s)) << i;
  }
  EXPECT_EQ(TextOf(CallStr("ab", "native_strcat", {TValue::Int(3)})), "ab3");
  EXPECT_EQ(TextOf(CallStr("ab", "native_strcat", {TValue::Null()})), "abnull");
  EXPECT_EQ(TextOf(CallStr("ab", "native_strcat", {Str("cd")})), "abcd");
  EXPECT_EQ(TextOf(CallStr("ab", "native_strcat", {TValue::Float(-0.1f)})), "ab-0.100000001490116");
  EXPECT_EQ(TextOf(CallStr(std::string(30, 'a'), "native_strcat", {TValue::Int(-7)})), std::string(30, 'a') + "-7");

  // NewInstance runs no constructor, so this String starts without native_init having been called
  // on it.
  TValue fresh = Obj(k.string->NewInstance());
  TValue r = Call(k.string, "native_init", fresh, {TValue::Int(65)});
  EXPECT_TRUE(r.SameBits(fresh));
  EXPECT_EQ(TextOf(fresh), "A");
  // Taken after the first init. The second makes one body and releases one, so an unchanged count
  // shows that the replaced body was freed. 0x142 keeps 0x42, which is "B".
  int64_t bodies = gRuntime.stats.strings;
  Call(k.string, "native_init", fresh, {TValue::Int(0x142)});  // the low byte only; the old body goes
  EXPECT_EQ(TextOf(fresh), "B");
  EXPECT_EQ(gRuntime.stats.strings, bodies);
}

TEST_F(NativesTest, StringNativesOnANonStringReceiverDoNothing) {
  TValue self = NewFoo();
  for (const char* name : {"native_length", "_n_wlength", "_n_split"})
    EXPECT_TRUE(Call(k.string, name, self).SameBits(self)) << name;
  EXPECT_TRUE(Call(k.string, "native_substring", TValue::Int(4), {TValue::Int(0)}).SameBits(TValue::Int(4)));
}

// The separator is plain text, so "." and "*" have no pattern meaning, and a number is used by its
// text. Missing, null or empty, it becomes a comma. With no limit or 0, empty parts at the end are
// dropped but those at the front stay: ",,a" gives three parts and ",,," none. A negative limit
// keeps them, as does a positive one that isn't reached; a limit of 2 leaves the rest unsplit in
// the second part.
TEST_F(NativesTest, SplitByALiteralSeparatorWithPerlLimits) {
  struct Case {
    std::string text;
    std::vector<TValue> args;
    std::vector<std::string> parts;
  } cases[] = {
      {"a.b", {Str(".")}, {"a", "b"}},
      {"a,b,,", {}, {"a", "b"}},
      {"a,b,,", {Str(","), TValue::Int(-1)}, {"a", "b", "", ""}},
      {"a,b,,", {Str(","), TValue::Int(10)}, {"a", "b", "", ""}},
      {"a,b,c", {Str(","), TValue::Int(2)}, {"a", "b,c"}},
      {"a,b,c", {Str(","), TValue::Int(1)}, {"a,b,c"}},
      {",,a", {Str(",")}, {"", "", "a"}},
      {",,,", {Str(",")}, {}},
      {"", {Str(",")}, {}},
      {"a::b:c", {Str("::")}, {"a", "b:c"}},
      {"a,b", {Str("")}, {"a", "b"}},
      {"a,b", {TValue::Null(), TValue::Int(0)}, {"a", "b"}},
      {"a*b+c", {Str("*")}, {"a", "b+c"}},
      {"x1y12z", {TValue::Int(1)}, {"x", "y", "2z"}},
      // A separator byte that is the second byte of a double-byte character does not split.
      {Sjis("xアAy"), {Str("A")}, {Sjis("xア"), "y"}},
      {Sjis("aポb|c"), {Str("|")}, {Sjis("aポb"), "c"}},
      {Sjis("あ、い"), {Str(Sjis("、"))}, {Sjis("あ"), Sjis("い")}},
  };
  for (const Case& c : cases) {
    TValue a = CallStr(c.text, "_n_split", c.args);
    ASSERT_EQ(a.tag, vtObject) << c.text;
    EXPECT_EQ(a.obj()->Class(), k.array);
    EXPECT_EQ(Elements(a), c.parts) << c.text;
  }
}

TEST_F(NativesTest, SplitPartsAreCountedOnceByTheirList) {
  TValue a = CallStr("p,q", "_n_split");
  TElementList* list = HostAs<TElementList>(a.obj()->Field(gRuntime.core.arrayListField));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Size(), 2);
  // The list must hold the single reference. A count of 2 would mean that the reference from
  // creating the part was never given up, and the part would outlive its list.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(list->At(i).obj()->refCount, 1);
  EXPECT_EQ(a.obj()->refCount, 1);  // the held result
}

TEST_F(NativesTest, SplitBuildsItsArrayThroughTheSnippetWhenItCan) {
  std::vector<std::string> snippets;
  // Records the code and carries out its effect by hand. The list arrives in $_1 and the finished
  // Array is expected in $_2, so both names are part of the contract between the native and the
  // hook.
  gRuntime.host.runSnippet = [&](const std::string& code) {
    snippets.push_back(code);
    TScriptObject* a = k.array->NewInstance();
    a->Field(gRuntime.core.arrayListField) = *GlobalCell("$_1");
    SetGlobal("$_2", TValue::Object(a));
  };
  TValue a = CallStr("x;y", "_n_split", {Str(";")});
  ASSERT_EQ(snippets.size(), 1u);
  EXPECT_EQ(snippets[0], "$_2=new Array();$_2._setBody($_1);");
  EXPECT_EQ(Elements(a), (std::vector<std::string>{"x", "y"}));
  // The native returns the very object left in the global, not a second Array around the same
  // list.
  EXPECT_TRUE(a.SameBits(*GlobalCell("$_2")));

  // A snippet that made nothing: the Array is made directly, not taken from an earlier run.
  gRuntime.host.runSnippet = [](const std::string&) {};
  TValue b = CallStr("u;v;w", "_n_split", {Str(";")});
  EXPECT_FALSE(b.SameBits(a));
  EXPECT_EQ(Elements(b), (std::vector<std::string>{"u", "v", "w"}));
}

// --- Arrays --------------------------------------------------------------------

TEST_F(NativesTest, ElementReferenceCounts) {
  TValue list = NewList();
  TValue x = NewFoo(), y = NewFoo();
  TScriptObject *X = x.obj(), *Y = y.obj();
  ASSERT_EQ(X->refCount, 1);

  // The counts are followed step by step: X goes from 1 to 2 because the list takes a reference of
  // its own.
  CallArr("native_add", {list, x});
  EXPECT_EQ(X->refCount, 2);
  TValue got = CallArr("native_get", {list, TValue::Int(0)});  // held
  EXPECT_TRUE(got.SameBits(x));
  EXPECT_EQ(X->refCount, 3);
  // Replacing the element releases X, from 3 to 2, and takes Y, from 1 to 2.
  CallArr("native_set", {list, TValue::Int(0), y});
  EXPECT_EQ(X->refCount, 2);
  EXPECT_EQ(Y->refCount, 2);
  // The list goes from [y] to [x, y] and then to [x, y, x]. An index equal to the size is valid
  // for an insert and appends.
  CallArr("_n_insert", {list, TValue::Int(0), x});
  CallArr("_n_insert", {list, TValue::Int(2), x});  // at the end
  EXPECT_EQ(X->refCount, 4);
  EXPECT_EQ(List(list)->Size(), 3);
  // delete moves the element's reference into the (held) result.
  TValue removed = CallArr("native_delete", {list, TValue::Int(1)});
  EXPECT_TRUE(removed.SameBits(y));
  EXPECT_EQ(Y->refCount, 2);
  EXPECT_EQ(List(list)->Size(), 2);

  // Two elements are left, both X. Freeing the list gives back both references, so X drops from 4
  // to the 2 that the test holds through x and got.
  int64_t elements = gRuntime.stats.listElements;
  CallArr("native_free", {list});
  EXPECT_EQ(X->refCount, 2);
  EXPECT_EQ(gRuntime.stats.listElements, elements - 2);
  EXPECT_EQ(HostAs<TElementList>(list), nullptr);
}

TEST_F(NativesTest, PackDropsEverythingWhoseIntegerIsZero) {
  TValue x = NewFoo();
  // Null, 0.5 cut to 0, the integer 0, the host value and the error value 0 go. -1.5 stays because
  // it is cut to -1, and objects stay too, so the string "s" is not read as a number.
  TValue list = NewList({TValue::Null(), TValue::Int(3), TValue::Float(0.5f), x, TValue::Int(0), TValue::Float(-1.5f),
                         TValue::Native(k.object), TValue::Error(0), Str("s"), TValue::Int(-2)});
  EXPECT_EQ(x.obj()->refCount, 2);
  // The second argument has to be there: with the list alone the native returns before it removes
  // anything.
  CallArr("_n_pack", {list, TValue::Int(0)});
  std::vector<std::string> left;
  for (int i = 0; i < List(list)->Size(); ++i) left.push_back(TextOf(List(list)->At(i)));
  EXPECT_EQ(left, (std::vector<std::string>{"3", TextOf(x), "-1.5", "s", "-2"}));
  EXPECT_EQ(x.obj()->refCount, 2);
}

TEST_F(NativesTest, SizeIndexOfAndLightIndexOf) {
  TValue x = NewFoo();
  TValue list = NewList({TValue::Int(1), TValue::Float(2.0f), Str("ab"), x});
  // The size is returned as a float, not an integer, and the tag check pins that down.
  TValue size = CallArr("native_size", {list});
  EXPECT_EQ(size.tag, vtFloat);
  EXPECT_EQ(size.f, 4.0f);
  // native_indexof compares by value: the integer 2 finds 2.0, and another String with the same
  // text finds "ab". native_lightindexof needs the same type and bits, so it misses both and finds
  // x only because it is the same object.
  struct Case {
    TValue wanted;
    int index, light;
  } cases[] = {{TValue::Int(2), 1, -1},   {TValue::Float(2.0f), 1, 1}, {Str("ab"), 2, -1}, {x, 3, 3},
               {TValue::Int(99), -1, -1}, {TValue::Float(1.0f), 0, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(CallArr("native_indexof", {list, c.wanted}).i, c.index) << TextOf(c.wanted);
    EXPECT_EQ(CallArr("native_lightindexof", {list, c.wanted}).i, c.light) << TextOf(c.wanted);
  }
  EXPECT_EQ(CallArr("native_size", {NewList()}).f, 0.0f);
}

TEST_F(NativesTest, IndexesOutsideTheListAreRuntimeErrors) {
  // With three elements, reading, setting and deleting accept 0 to 2, while inserting accepts 3 as
  // well. That is why insert is tried with 4.
  TValue list = NewList({TValue::Int(1), TValue::Int(2), TValue::Int(3)});
  struct Case {
    const char* name;
    std::vector<TValue> args;
    const char* message;
  } cases[] = {
      {"native_get", {list, TValue::Int(3)}, "List index out of bounds (3)"},
      {"native_get", {list, TValue::Int(-1)}, "List index out of bounds (-1)"},
      {"native_set", {list, TValue::Int(7), TValue::Int(0)}, "List index out of bounds (7)"},
      {"native_delete", {list, TValue::Int(3)}, "List index out of bounds (3)"},
      {"_n_insert", {list, TValue::Int(4), TValue::Int(0)}, "List index out of bounds (4)"},
      {"_n_insert", {list, TValue::Int(-1), TValue::Int(0)}, "List index out of bounds (-1)"},
  };
  for (const Case& c : cases) {
    try {
      CallArr(c.name, c.args);
      ADD_FAILURE() << c.name;
    } catch (const ERuntimeError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name;
    }
  }
  // The failed calls must leave the list as it was, with nothing half inserted or removed.
  EXPECT_EQ(List(list)->Size(), 3);
}

TEST_F(NativesTest, ArrayNativesIgnoreWhatIsNotAList) {
  TValue self = Obj(k.NewArray({}));
  // Three kinds of wrong value: no host value, a made-up host reference, and a real host object of
  // another type. The last shows that the type is checked as well as the existence.
  for (TValue bogus : {TValue::Int(5), TValue::Make(vtNative, 12345), TValue::Native(k.object)}) {
    EXPECT_TRUE(Call(k.array, "native_add", self, {bogus, TValue::Int(1)}).SameBits(self));
    EXPECT_TRUE(Call(k.array, "native_get", self, {bogus, TValue::Int(0)}).SameBits(self));
    EXPECT_TRUE(Call(k.array, "native_size", self, {bogus}).SameBits(self));
    Call(k.array, "native_free", self, {bogus});
  }
  TValue made = Call(k.array, "native_init", self);
  EXPECT_NE(HostAs<TElementList>(made), nullptr);
  // This list came from the native and is not in lists_, so TearDown would not delete it.
  delete HostAs<TElementList>(made);
}

// --- Object natives ------------------------------------------------------------

TEST_F(NativesTest, GlobalsByName) {
  CallObj("setGlobal", {Str("$score"), TValue::Int(5)});
  EXPECT_EQ(CallObj("getGlobal", {Str("$SCORE")}).i, 5);
  TValue s = Str("hi");
  CallObj("setGlobal", {Str("$msg"), s});
  // Checked before the value is read back, because the harness holds that result too and would
  // raise the count to 3.
  EXPECT_EQ(s.obj()->refCount, 2);  // held here and by the global
  EXPECT_TRUE(CallObj("getGlobal", {Str("$msg")}).SameBits(s));
  // Without the dollar sign no global is found, and the answer is the integer 0. A name with the
  // sign that was never set gives an unset value instead.
  TValue none = CallObj("getGlobal", {Str("score")});
  EXPECT_EQ(none.tag, vtInt);
  EXPECT_EQ(none.i, 0);
  EXPECT_EQ(CallObj("getGlobal", {Str("$never")}).tag, vtUnset);
}

TEST_F(NativesTest, ClassReflection) {
  TClassRecord* bar = k.NewClass("Bar", foo, {"c"});
  TValue b = Obj(bar->NewInstance());
  EXPECT_EQ(TextOf(CallObj("_getClassName", {}, b)), "Bar");
  EXPECT_EQ(TextOf(CallObj("_getParentClassName", {}, b)), "Foo");
  // The object class is the top of the script classes here, so its parent name is the empty text.
  EXPECT_EQ(TextOf(CallObj("_getParentClassName", {}, Obj(k.object->NewInstance()))), "");

  for (const char* name : {"Bar", "classes.Bar", "bar"}) {
    TValue made = CallObj("_newInstance", {Str(name)});
    ASSERT_EQ(made.tag, vtObject) << name;
    EXPECT_EQ(made.obj()->Class(), bar);
    EXPECT_EQ(made.obj()->refCount, 1);
    EXPECT_EQ(made.obj()->Field(0).tag, vtUnset);  // no constructor ran
  }
  // An unknown name, the package itself and a path that goes on below a class all give the integer
  // 0.
  for (const char* name : {"Nope", "classes", "classes.Bar.x"})
    EXPECT_TRUE(CallObj("_newInstance", {Str(name)}).SameBits(TValue::Int(0))) << name;

  // The test follows the parents: Bar reaches Foo and then the object class. It doesn't work
  // downwards, so a Foo is no Bar, and an argument that is no class gives 0, not an error.
  EXPECT_EQ(CallObj("native_is", {foo->classValue}, b).i, 1);
  EXPECT_EQ(CallObj("native_is", {k.object->classValue}, b).i, 1);
  EXPECT_EQ(CallObj("native_is", {k.array->classValue}, b).i, 0);
  EXPECT_EQ(CallObj("native_is", {bar->classValue}, NewFoo()).i, 0);
  EXPECT_EQ(CallObj("native_is", {TValue::Int(3)}, b).i, 0);
  EXPECT_EQ(CallObj("native_is", {TValue::Native(k.root)}, b).i, 0);
}

TEST_F(NativesTest, HandlesAndReferenceCounts) {
  TValue x = NewFoo();
  TValue h = CallObj("_n_objhandle", {x});
  EXPECT_EQ(static_cast<uint32_t>(h.i), x.obj()->Handle());
  EXPECT_EQ(CallObj("_n_objhandle", {TValue::Int(5)}).i, 0);
  // The handle is a plain integer, so having it adds no reference, and the single count is the one
  // held by the test.
  EXPECT_EQ(CallObj("_n_refcount", {h}).i, 1);
  Hold(x);
  EXPECT_EQ(CallObj("_n_refcount", {h}).i, 2);
  for (TValue made :
       {TValue::Int(0), TValue::Int(12345), TValue::Int(-1), TValue::Int(static_cast<int32_t>(x.obj()->Handle() + 8))})
    EXPECT_EQ(CallObj("_n_refcount", {made}).i, -1) << made.i;
  // A free block is no object.
  TScriptObject* gone = foo->NewInstance();
  int32_t goneHandle = static_cast<int32_t>(gone->Handle());
  EXPECT_EQ(CallObj("_n_refcount", {TValue::Int(goneHandle)}).i, 0);
  DestroyObject(gone);
  EXPECT_EQ(CallObj("_n_refcount", {TValue::Int(goneHandle)}).i, -1);
}

TEST_F(NativesTest, TObjectMakesAHostValueThatIsCheckedBeforeUse) {
  TValue list = NewList({TValue::Int(1), TValue::Int(2)});
  // The reference of a host value passes through a plain integer and back without losing bits.
  TValue back = CallObj("TObject", {TValue::Int(static_cast<int32_t>(list.ref))});
  EXPECT_TRUE(back.SameBits(list));
  EXPECT_EQ(CallArr("native_size", {back}).f, 2.0f);
  // Making the value checks nothing. It carries the host tag for whatever number it got, and the
  // native that uses it finds out that it is no list.
  TValue forged = CallObj("TObject", {TValue::Int(12345)});
  EXPECT_EQ(forged.tag, vtNative);
  EXPECT_EQ(TextOf(forged), "TObject");
  EXPECT_TRUE(CallArr("native_size", {forged}).tag == vtObject);  // left as the receiver
  EXPECT_EQ(CallObj("_n_errorValue").tag, vtError);
  EXPECT_EQ(CallObj("_n_errorValue").i, 0);
}

TEST_F(NativesTest, FieldsByIndex) {
  TValue o = NewFoo();
  TValue x = NewFoo();
  EXPECT_EQ(CallObj("_n_getValueCount", {}, o).i, 2);
  EXPECT_EQ(TextOf(CallObj("_n_getValueName", {TValue::Int(1)}, o)), "b");
  EXPECT_EQ(CallObj("_n_getValueIndex", {Str("B")}, o).i, 1);
  EXPECT_EQ(CallObj("_n_getValueIndex", {Str("zz")}, o).i, -1);

  // The field takes a reference, from 1 to 2; the held result of the read below makes it 3.
  CallObj("_n_setValueByIndex", {TValue::Int(0), x}, o);
  EXPECT_TRUE(o.obj()->Field(0).SameBits(x));
  EXPECT_EQ(x.obj()->refCount, 2);
  TValue got = CallObj("_n_getValueByIndex", {TValue::Int(0)}, o);
  EXPECT_TRUE(got.SameBits(x));
  EXPECT_EQ(x.obj()->refCount, 3);
  EXPECT_EQ(TextOf(CallObj("_n_getValueByIndex", {TValue::Int(1)}, o)), "Variableb");

  // Outside the fields: null, nothing, the empty text.
  for (int i : {2, -1, 1000}) {
    EXPECT_EQ(CallObj("_n_getValueByIndex", {TValue::Int(i)}, o).tag, vtNull) << i;
    CallObj("_n_setValueByIndex", {TValue::Int(i), x}, o);
    TValue name = CallObj("_n_getValueName", {TValue::Int(i)}, o);
    ASSERT_NE(StringOf(name), nullptr);
    EXPECT_EQ(TextOf(name), "");
  }
  // The refused writes took no reference.
  EXPECT_EQ(x.obj()->refCount, 3);

  // Both fields become 0, including b, which was never set. The field's reference to x goes, which
  // leaves x itself and the held result of the read.
  CallObj("_n_clearAllValues", {}, o);
  EXPECT_EQ(TextOf(o.obj()->Field(0)), "0");
  EXPECT_EQ(TextOf(o.obj()->Field(1)), "0");
  EXPECT_EQ(x.obj()->refCount, 2);
}

TEST_F(NativesTest, ObjectNativesOnANonObjectReceiverDoNothing) {
  // Call is used here because CallObj would replace the null receiver with the shared Foo.
  for (TValue self : {TValue::Int(77), TValue::Null(), TValue::Native(k.object)}) {
    for (const char* name : {"_getClassName", "_getParentClassName", "_n_clearAllValues", "_n_getValueCount"})
      EXPECT_TRUE(Call(k.object, name, self).SameBits(self)) << name;
    EXPECT_TRUE(Call(k.object, "native_is", self, {k.object->classValue}).SameBits(self));
    EXPECT_TRUE(Call(k.object, "_n_getValueByIndex", self, {TValue::Int(0)}).SameBits(self));
    EXPECT_TRUE(Call(k.object, "_n_getValueName", self, {TValue::Int(0)}).SameBits(self));
    EXPECT_TRUE(Call(k.object, "_n_getValueIndex", self, {Str("a")}).SameBits(self));
    EXPECT_TRUE(Call(k.object, "_n_setValueByIndex", self, {TValue::Int(0), TValue::Int(1)}).SameBits(self));
  }
}

TEST_F(NativesTest, ResourcesByName) {
  // Initializing answers 1 for an unknown name too, so success doesn't prove that the resource
  // exists. _n_getResource tells the cases apart: 0 for an unknown name, null for a class without
  // a script object.
  EXPECT_EQ(CallObj("_n_initResource", {Str("classes")}).i, 1);
  EXPECT_EQ(CallObj("_n_initResource", {Str("no.such")}).i, 1);
  EXPECT_TRUE(CallObj("_n_getResource", {Str("no.such")}).SameBits(TValue::Int(0)));
  EXPECT_EQ(CallObj("_n_getResource", {Str("classes.Foo")}).tag, vtNull);  // no wrapper yet

  TValue wrapper = NewFoo();
  std::vector<TResource*> asked;
  // The hook fills the resource's own slot and returns its address; the native then reads the
  // value from there.
  gRuntime.host.scriptObject = [&](TResource* r) {
    asked.push_back(r);
    Assign(r->scriptObj, wrapper);
    return &r->scriptObj;
  };
  EXPECT_TRUE(CallObj("_n_getResource", {Str("classes.Foo")}).SameBits(wrapper));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], foo);
  // The wrapper is an instance of foo and foo holds a reference to it, so the slot is emptied
  // before the fixture takes things down.
  MoveInto(foo->scriptObj, TValue::Null());

  // A failing initialization answers 0 and is not passed on.
  k.NewClass("Broken", k.object)->compileFailed = true;
  EXPECT_EQ(CallObj("_n_initResource", {Str("classes")}).i, 0);
}

// A press since the last frame reads 1 whether the key is still down (held
// on: 2, 3, ...) or already up again (then 0), and starts a held count anew.
TEST_F(NativesTest, GetKeyCountsAPressSinceTheLastFrame) {
  struct Frame {
    bool pressed, down;
    int32_t count;
  };
  const Frame frames[] = {
      {true, false, 1},   // tapped within the frame
      {false, false, 0},  // then released
      {true, true, 1},    // pressed and held
      {false, true, 2},
      {false, true, 3},
      {true, true, 1},    // let go and pressed again within one frame
      {false, true, 2},
      {true, false, 1},   // let go, tapped again, up at the frame
      {false, false, 0},
  };
  bool pressed = false, down = false;
  gRuntime.host.keyDown = [&](int) { return down; };
  gRuntime.host.keyPressed = [&](int) { return pressed; };
  int n = 0;
  for (const Frame& f : frames) {
    pressed = f.pressed;
    down = f.down;
    // Without an argument getkey starts a new frame. The key state is set before it and the count
    // is read after it.
    CallObj("getkey");
    EXPECT_EQ(CallObj("getkey", {TValue::Int(32)}).i, f.count) << "frame " << n;
    // A second read in the same frame must return the same count, not move it on.
    EXPECT_EQ(CallObj("getkey", {TValue::Int(32)}).i, f.count) << "frame " << n << ", read again";
    ++n;
  }
}

TEST_F(NativesTest, GetKeyCountsHeldFramesOncePerReset) {
  std::set<int> down;
  gRuntime.host.keyDown = [&](int vk) { return down.count(vk) > 0; };
  auto key = [&](TValue code) { return CallObj("getkey", {code}).i; };
  auto reset = [&] { CallObj("getkey"); };
  reset();
  // Counters keep their values between tests. Polling with no key down sets these three to 0, and
  // the reset after it opens the next frame for counting.
  for (int code : {0, 65, 66}) key(TValue::Int(code));  // every counter starts at 0
  reset();

  down = {65};
  EXPECT_EQ(key(TValue::Int(65)), 1);
  EXPECT_EQ(key(TValue::Int(65)), 1);  // polled already this frame
  EXPECT_EQ(key(TValue::Float(65.7f)), 1);
  reset();
  EXPECT_EQ(key(TValue::Int(65)), 2);
  reset();
  down.clear();
  EXPECT_EQ(key(TValue::Int(65)), 0);
  reset();

  // Codes outside 0-255 read key 0.
  down = {0};
  EXPECT_EQ(key(TValue::Int(300)), 1);
  EXPECT_EQ(key(TValue::Int(-4)), 1);
  reset();

  // Design mode polls at every call; an inactive application reads 0 and changes nothing.
  down = {66};
  bool design = true, active = true;
  gRuntime.host.designMode = [&] { return design; };
  gRuntime.host.appActive = [&] { return active; };
  // This call counts 1, the one after the reset 2, and the next 3 although no new frame began,
  // because design mode doesn't wait for one.
  key(TValue::Int(66));
  reset();
  key(TValue::Int(66));
  EXPECT_EQ(key(TValue::Int(66)), 3);
  active = false;
  EXPECT_EQ(key(TValue::Int(66)), 0);
  active = true;
  // The count goes on from 3. Had the inactive read cleared the counter, this would be 1.
  EXPECT_EQ(key(TValue::Int(66)), 4);
  EXPECT_TRUE(k.reporter.errors.empty());
}

TEST_F(NativesTest, HooksOfRefreshAndTime) {
  int refreshed = 0;
  CallObj("_n_refresh");  // no hook: nothing
  gRuntime.host.soundRefresh = [&] { ++refreshed; };
  CallObj("_n_refresh");
  EXPECT_EQ(refreshed, 1);
  TValue t1 = CallObj("getTime");
  TValue t2 = CallObj("getTime");
  ASSERT_EQ(t1.tag, vtInt);
  // The unsigned difference stays right if the counter wraps or its integer form turns negative
  // between the calls.
  EXPECT_LT(static_cast<uint32_t>(t2.i) - static_cast<uint32_t>(t1.i), 1000u);
}

// --- Natives inside a running process -----------------------------------------

class NativesProcessTest : public NativesTest {
 protected:
  // A class whose body is `code`; field 0 is where results go.
  TScriptObject* Runner(TAsm& code) {
    // The counter gives each runner class a name of its own, so a test can build several.
    TClassRecord* c = k.NewClass("Runner" + std::to_string(++runners_), k.object, {"r", "s"});
    k.SetBody(c, code);
    return c->NewInstance();
  }
  int runners_ = 0;
};

// Keeps a copy of the trace of each print beside the text that the base class records. The copy is
// needed because the trace is passed by reference.
class TTraceReporter : public TRecordingReporter {
 public:
  std::vector<TTrace> traces;
  void ConsolePrint(std::string_view text, const TTrace& trace) override {
    TRecordingReporter::ConsolePrint(text, trace);
    traces.push_back(trace);
  }
};

TEST_F(NativesProcessTest, PrintCarriesTheTraceOfTheCurrentProcess) {
  TTraceReporter reporter;
  SetReporter(&reporter);
  TAsm body;
  // A native call takes the receiver first, then the arguments, then the call with the argument
  // count. The result stays on the stack and has to be popped. The point sets the position "17"
  // that the trace must report.
  body.Point("17").Op(Op_PushThis).PushString("hello").NativeCall(1, Native(k.object, "print")).Op(Op_Pop);
  body.Op(Op_PushThis).PushFloat(1.5f).NativeCall(1, Native(k.object, "print")).Op(Op_Pop).Op(Op_Halt);
  TProcess* p = k.Spawn(Runner(body));
  mevok::Run(p, kStepBudget);
  // Restored before the first ASSERT, which could leave the function early with the kernel still
  // pointing at the local reporter.
  SetReporter(&k.reporter);
  EXPECT_TRUE(p->halted);
  EXPECT_EQ(reporter.console, (std::vector<std::string>{"hello", "1.5"}));
  ASSERT_EQ(reporter.traces.size(), 2u);
  ASSERT_EQ(reporter.traces[0].size(), 1u);
  EXPECT_EQ(reporter.traces[0][0].position, "17");
  EXPECT_TRUE(reporter.errors.empty());
}

TEST_F(NativesProcessTest, SuspendContinuesAtTheNextInstruction) {
  TAsm body;
  body.Op(Op_PushThis).NativeCall(0, Native(k.object, "suspend")).Op(Op_Pop);
  body.OwnField(0).PushInt(1).Op(Op_Subst).Op(Op_Pop).Op(Op_Halt);
  TScriptObject* o = Runner(body);
  TProcess* p = k.Spawn(o);
  // The first run ends at the suspend, with the process alive and the field untouched. The second
  // goes on at the pop behind the call; repeating the call instead would suspend forever.
  mevok::Run(p, kStepBudget);
  EXPECT_FALSE(p->halted);
  EXPECT_EQ(o->Field(0).tag, vtUnset);
  mevok::Run(p, kStepBudget);
  EXPECT_TRUE(p->halted);
  EXPECT_EQ(o->Field(0).i, 1);
}

TEST_F(NativesProcessTest, BreakExecRestoresTheAllowanceAndTheRunGoesOn) {
  TAsm body;
  body.Op(Op_PushThis).NativeCall(0, Native(k.object, "breakExec")).Op(Op_Pop);
  body.OwnField(0).PushInt(1).Op(Op_Subst).Op(Op_Pop).Op(Op_Halt);
  TScriptObject* o = Runner(body);
  TProcess* p = k.Spawn(o);
  // Unlike suspend, one run is enough to reach the halt.
  mevok::Run(p, kStepBudget);
  EXPECT_TRUE(p->halted);
  EXPECT_EQ(o->Field(0).i, 1);
  EXPECT_EQ(gRuntime.interpreter.stepAllowance, kStepBudget);
}

TEST_F(NativesProcessTest, CurrentProcessAndCurrentFunction) {
  TClassRecord* c = k.NewClass("Worker", k.object, {"r", "s"});
  TAsm method;
  // An assignment pushes the field first, then the value; Op_Subst stores it and the pop removes
  // what is left on the stack.
  method.OwnField(0).Op(Op_PushThis).NativeCall(0, Native(k.object, "currentFunc")).Op(Op_Subst).Op(Op_Pop);
  method.OwnField(1).Op(Op_PushThis).NativeCall(0, Native(k.object, "currentProcess")).Op(Op_Subst).Op(Op_Pop);
  method.PushNull().Op(Op_Ret);
  TFunction* work = k.AddMethod(c, "work", method);
  TAsm body;
  body.OwnField(0).Op(Op_PushThis).NativeCall(0, Native(k.object, "currentFunc")).Op(Op_Subst).Op(Op_Pop);
  body.Op(Op_Halt);
  k.SetBody(c, body);

  TScriptObject* o = c->NewInstance();
  // Starts in the method, not in the class body, so there is a current function to name.
  TProcess* p = k.Spawn(o, work);
  mevok::Run(p, kStepBudget);
  EXPECT_EQ(TextOf(o->Field(0)), "work");
  EXPECT_EQ(HostAs<TProcess>(o->Field(1)), p);

  // Class body code has no function: the receiver stays the call's value.
  TScriptObject* q = c->NewInstance();
  TProcess* bodyRun = k.Spawn(q);
  mevok::Run(bodyRun, kStepBudget);
  // The body assigns the call's value to field 0, and since that is the receiver, the object ends
  // up holding itself.
  EXPECT_EQ(q->Field(0).obj(), q);
  MoveInto(q->Field(0), TValue::Null());  // break the self-reference
}

TEST_F(NativesProcessTest, AnIndexErrorKillsOnlyTheCallingProcess) {
  TValue list = NewList({TValue::Int(1)});
  TAsm body;
  // Field 1 marks how far the code got: 1 before the failing call, 2 after it. It must still be 1
  // at the end.
  body.OwnField(1).PushInt(1).Op(Op_Subst).Op(Op_Pop);
  body.OwnField(0).Op(Op_PushThis).Push(list).PushInt(5);
  body.NativeCall(2, Native(k.array, "native_get")).Op(Op_Subst).Op(Op_Pop);
  body.OwnField(1).PushInt(2).Op(Op_Subst).Op(Op_Pop).Op(Op_Halt);
  TScriptObject* o = Runner(body);
  TProcess* p = k.Spawn(o);
  // The error thrown by the native doesn't leave Run. It is reported once, and the process ends
  // halted with exit status 2.
  mevok::Run(p, kStepBudget);
  EXPECT_TRUE(p->halted);
  EXPECT_EQ(p->exitStatus, 2);
  EXPECT_EQ(o->Field(1).i, 1);
  EXPECT_EQ(k.reporter.ErrorTexts(), (std::vector<std::string>{"List index out of bounds (5)"}));
  EXPECT_EQ(o->refCount, 0);  // the kill released the stack's copies of the receiver
}

}  // namespace
}  // namespace mevok::test
