// Value operators: the result of every tag pair, the errors, the reference
// counts of consumed and moved operands, and agreement of the interpreter's
// integer fast paths with the general rules.
#include "runtime/operators.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "mini_kernel.h"
#include "runtime/convert.h"
#include "runtime/errors.h"

namespace mevok::test {
namespace {

// The index is the enum's numeric value, so the names must stay in the order of TArithOp. The five
// want columns of ArithOfEveryTagPair depend on the same order, because that test casts 0 to 4 to
// TArithOp.
const char* OpName(TArithOp op) {
  static const char* names[] = {"add", "sub", "mul", "div", "mod"};
  return names[static_cast<int>(op)];
}

// Operands are written as short tokens:
//   i7 f2.5  integer and float      s:text  a new String (held once, like a stack slot)
//   arr      the fixture's Array (held once more per use)
//   null ref nat err unset          ref: a cell holding 9; nat: an element list;
//                                   err: error 3; unset: field "speed"
// Expected results:
//   =L / =R  the bits of the left / right operand    i.. f.. as above
//   s:text   a new String with that text; {A} stands for the Array's text
class Operators : public ::testing::Test {
 protected:
  Operators() {
    // Makes the one Array that all "arr" tokens of a test share. Its count therefore adds up over
    // the rows, and a test that checks counts has to balance or reset it.
    array = k.NewArray({});
    cell = static_cast<TValue*>(LowAlloc(sizeof(TValue)));
    *cell = TValue::Int(9);
  }
  ~Operators() override {
    // The destructor body runs before the members are destroyed, so the list and the cell are
    // released while the kernel still exists. LowFree is given the same size that LowAlloc was
    // asked for.
    delete list;
    LowFree(cell, sizeof(TValue));
  }

  TScriptObject* Str(const std::string& text) { return HeldString(text); }

  // The handle is only known at run time, so the tables write {A} and Expand puts this text in its
  // place.
  std::string ArrayText() const { return "Array@" + std::to_string(array->Handle()); }

  std::string Expand(std::string text) const {
    // Searches from the start after each replacement. The loop ends because the inserted text,
    // "Array@" and digits, cannot contain {A} again.
    for (std::size_t at; (at = text.find("{A}")) != std::string::npos;) text.replace(at, 3, ArrayText());
    return text;
  }

  TValue Make(const std::string& t) {
    // The numeric tokens are recognised by their first letter alone and before the words, so a new
    // word token must not begin with i or f.
    if (t[0] == 'i') return TValue::Int(static_cast<int32_t>(std::stoll(t.substr(1))));
    if (t[0] == 'f') return TValue::Float(std::stof(t.substr(1)));
    if (t.rfind("s:", 0) == 0) return TValue::Object(Str(Expand(t.substr(2))));
    if (t == "arr") {
      // Takes one count for the slot this value will occupy. Using "arr" for both operands thus
      // holds the same object twice, and an operator that consumes both has to give back two
      // counts.
      ++array->refCount;
      return TValue::Object(array);
    }
    if (t == "null") return TValue::Null();
    if (t == "ref") return TValue::Ref(cell);
    if (t == "nat") return TValue::Native(list);
    if (t == "err") return TValue::Error(3);
    if (t == "unset") return TValue::Unset(Intern("speed"));
    // A mistyped token is recorded as a failure without stopping the test, and the null returned
    // lets the rest of the table run.
    ADD_FAILURE() << "bad token " << t;
    return TValue::Null();
  }

  // Checks v against an expected-result token; l0/r0 are the operands before the operation.
  void Expect(const TValue& v, const std::string& want, const TValue& l0, const TValue& r0) {
    // An unchanged operand is compared by its bits, so a result that merely has the same text,
    // such as a copied string, does not pass.
    if (want == "=L") {
      EXPECT_TRUE(v.SameBits(l0)) << "got " << TextOf(v);
    } else if (want == "=R") {
      EXPECT_TRUE(v.SameBits(r0)) << "got " << TextOf(v);
    } else if (want[0] == 'i') {
      EXPECT_EQ(v.tag, vtInt) << "got " << TextOf(v);
      EXPECT_EQ(v.i, static_cast<int32_t>(std::stoll(want.substr(1))));
    } else if (want[0] == 'f') {
      EXPECT_EQ(v.tag, vtFloat) << "got " << TextOf(v);
      // The comparison is exact. It works for decimals such as 2.8 because the token is rounded to
      // the nearest float, the value the operation must also produce.
      EXPECT_EQ(v.f, std::stof(want.substr(1)));
    } else {
      // The fatal form is needed because the text checks below assume a String. It leaves only
      // this helper, so the caller's loop goes on with its next row.
      ASSERT_NE(StringOf(v), nullptr) << "got " << TextOf(v);
      EXPECT_EQ(TextOf(v), Expand(want.substr(2)));
      // Even where the text equals an operand's, as in "s:a" add null giving "s:a", the result
      // must be a different object.
      EXPECT_FALSE(v.SameBits(l0) || v.SameBits(r0)) << "not a new string";
    }
  }

  // Runs body, ended by a halt, as cls's code in a new object (*object), which
  // must halt with no error.
  void RunToHalt(TClassRecord* cls, TAsm& body, TScriptObject** object) {
    // Appends the halt to the caller's own assembler, so a body passed here must not already end
    // in one and cannot be extended afterwards.
    body.Op(Op_Halt);
    k.SetBody(cls, body);
    *object = cls->NewInstance();
    TProcess* p = k.Spawn(*object);
    // Qualified because an unqualified Run inside a fixture would find the member of testing::Test
    // with that name first.
    mevok::Run(p, kStepBudget);
    // These assertions return from this helper only. Callers wrap it in ASSERT_NO_FATAL_FAILURE so
    // that they do not go on to read the fields of an object whose code did not finish.
    ASSERT_TRUE(p->halted);
    // Being halted is not enough, because a runtime error also halts a process. The error list
    // tells the two endings apart.
    ASSERT_TRUE(k.reporter.errors.empty()) << k.reporter.errors[0].text;
  }

  TMiniKernel k;
  TScriptObject* array;
  TValue* cell;
  // Serves only as the target of "nat" tokens. Its contents do not matter, since the one place it
  // shows is its text "TList" when added to a string.
  TElementList* list = new TElementList();
};

TEST_F(Operators, ArithOfEveryTagPair) {
  // Each row gives both operands once and the five results in enum order. For i7 and i2 the
  // quotient is the float 3.5, while i6 and i3 divide evenly and stay an integer. Integer results
  // wrap to 32 bits: 65536 times 65536 is 2 to the power 32, which leaves 0.
  struct Row {
    const char *l, *r;
    const char* want[5];  // add, sub, mul, div, mod
  } rows[] = {
      // int left
      {"i7", "i2", {"i9", "i5", "i14", "f3.5", "i1"}},
      {"i6", "i3", {"i9", "i3", "i18", "i2", "i0"}},
      {"i-7", "i2", {"i-5", "i-9", "i-14", "f-3.5", "i-1"}},
      {"i7", "i-2", {"i5", "i9", "i-14", "f-3.5", "i1"}},
      {"i0", "i5", {"i5", "i-5", "i0", "i0", "i0"}},
      {"i2147483647", "i1", {"i-2147483648", "i2147483646", "i2147483647", "i2147483647", "i0"}},
      {"i-2147483648", "i-1", {"i2147483647", "i-2147483647", "i-2147483648", "i-2147483648", "i0"}},
      {"i65536", "i65536", {"i131072", "i0", "i0", "i1", "i0"}},
      {"i7", "f2.5", {"f9.5", "f4.5", "f17.5", "f2.8", "i1"}},
      {"i7", "f-2.5", {"f4.5", "f9.5", "f-17.5", "f-2.8", "i1"}},
      {"i7", "s:a", {"s:7a", "=L", "=L", "=L", "=L"}},
      {"i7", "arr", {"s:7{A}", "=L", "=L", "=L", "=L"}},
      {"i7", "null", {"=L", "=L", "=L", "=L", "=L"}},
      {"i7", "ref", {"=L", "=L", "=L", "=L", "=L"}},
      {"i7", "nat", {"=L", "=L", "=L", "=L", "=L"}},
      {"i7", "err", {"=L", "=L", "=L", "=L", "=L"}},
      {"i7", "unset", {"=L", "=L", "=L", "=L", "=L"}},
      // float left
      {"f2.5", "i2", {"f4.5", "f0.5", "f5", "f1.25", "i0"}},
      {"f7.75", "i2", {"f9.75", "f5.75", "f15.5", "f3.875", "i1"}},
      {"f-7.75", "i2", {"f-5.75", "f-9.75", "f-15.5", "f-3.875", "i-1"}},
      {"f7.5", "f2.5", {"f10", "f5", "f18.75", "f3", "i1"}},
      {"f0.5", "f4", {"f4.5", "f-3.5", "f2", "f0.125", "i0"}},
      {"f2.5", "s:a", {"s:2.5a", "=L", "=L", "=L", "=L"}},
      {"f0.1", "arr", {"s:0.100000001490116{A}", "=L", "=L", "=L", "=L"}},
      {"f2.5", "null", {"=L", "=L", "=L", "=L", "=L"}},
      {"f2.5", "ref", {"=L", "=L", "=L", "=L", "=L"}},
      {"f2.5", "nat", {"=L", "=L", "=L", "=L", "=L"}},
      {"f2.5", "err", {"=L", "=L", "=L", "=L", "=L"}},
      {"f2.5", "unset", {"=L", "=L", "=L", "=L", "=L"}},
      // object left
      {"s:a", "i1", {"s:a1", "=L", "=L", "=L", "=L"}},
      {"s:a", "f0.5", {"s:a0.5", "=L", "=L", "=L", "=L"}},
      {"s:a", "s:b", {"s:ab", "=L", "=L", "=L", "=L"}},
      {"s:a", "arr", {"s:a{A}", "=L", "=L", "=L", "=L"}},
      {"s:a", "null", {"s:a", "=L", "=L", "=L", "=L"}},
      {"s:a", "unset", {"s:a", "=L", "=L", "=L", "=L"}},
      {"s:a", "ref", {"s:a[9]", "=L", "=L", "=L", "=L"}},
      {"s:a", "nat", {"s:aTList", "=L", "=L", "=L", "=L"}},
      {"s:a", "err", {"s:aError #3", "=L", "=L", "=L", "=L"}},
      {"s:", "s:", {"s:", "=L", "=L", "=L", "=L"}},
      {"arr", "i1", {"s:{A}1", "=L", "=L", "=L", "=L"}},
      {"arr", "s:b", {"s:{A}b", "=L", "=L", "=L", "=L"}},
      {"arr", "null", {"s:{A}", "=L", "=L", "=L", "=L"}},
      // any other tag left: R, negated for sub when a number
      {"null", "i5", {"i5", "i-5", "i5", "i5", "i5"}},
      {"null", "i-2147483648", {"=R", "i-2147483648", "=R", "=R", "=R"}},
      {"null", "f0.5", {"f0.5", "f-0.5", "f0.5", "f0.5", "f0.5"}},
      {"null", "s:a", {"=R", "=R", "=R", "=R", "=R"}},
      {"null", "arr", {"=R", "=R", "=R", "=R", "=R"}},
      {"null", "null", {"=R", "=R", "=R", "=R", "=R"}},
      {"null", "err", {"=R", "=R", "=R", "=R", "=R"}},
      {"unset", "i5", {"i5", "i-5", "i5", "i5", "i5"}},
      {"unset", "s:a", {"=R", "=R", "=R", "=R", "=R"}},
      {"ref", "f2.5", {"f2.5", "f-2.5", "f2.5", "f2.5", "f2.5"}},
      {"ref", "unset", {"=R", "=R", "=R", "=R", "=R"}},
      {"nat", "i5", {"i5", "i-5", "i5", "i5", "i5"}},
      {"nat", "s:a", {"=R", "=R", "=R", "=R", "=R"}},
      {"err", "i5", {"i5", "i-5", "i5", "i5", "i5"}},
      {"err", "nat", {"=R", "=R", "=R", "=R", "=R"}},
  };
  for (const auto& row : rows) {
    for (int o = 0; o < 5; ++o) {
      auto op = static_cast<TArithOp>(o);
      SCOPED_TRACE(std::string(row.l) + " " + OpName(op) + " " + row.r);
      // Operands are made anew for each operator, because Arith overwrites the left one and
      // consumes the references of both.
      TValue l = Make(row.l), r = Make(row.r);
      // Plain copies of the bits that add no reference count. They keep the original operands
      // comparable once l holds the result.
      TValue l0 = l, r0 = r;
      Arith(op, l, r);
      Expect(l, row.want[o], l0, r0);
    }
  }
}

TEST_F(Operators, DivisionIsExactOrFloat) {
  // A quotient without remainder stays an integer, anything else becomes a float. INT_MIN by -1
  // has no 32-bit result and must wrap back to INT_MIN; a plain C++ int division of that pair
  // would be undefined. The nine digits given for 1/3 are enough to pick the same float as the
  // division.
  struct Case {
    int32_t a, b;
    const char* want;
  } cases[] = {
      {7, 2, "f3.5"},
      {6, 3, "i2"},
      {-6, 3, "i-2"},
      {1, 3, "f0.333333333"},
      {0, 7, "i0"},
      {-7, 2, "f-3.5"},
      {INT_MIN, -1, "i-2147483648"},
      {INT_MIN, 2, "i-1073741824"},
      {INT_MAX, -1, "i-2147483647"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " div " + std::to_string(c.b));
    TValue l = TValue::Int(c.a);
    Arith(TArithOp::Div, l, TValue::Int(c.b));
    // No result in this table is written as =L or =R, so the two operand arguments are just
    // placeholders.
    Expect(l, c.want, TValue::Null(), TValue::Null());
  }
}

TEST_F(Operators, ModWithFloatsTruncatesInSixtyFourBits) {
  // Both sides lose their fraction first and the remainder takes the sign of the left side: -7.9
  // mod 2 is -7 mod 2, which is -1, and 7.75 mod -2.5 is 7 mod -2, which is 1. The large values
  // are exact as floats, so 10000000000 mod 7 is 4, a result that cutting the operand to 32 bits
  // first would spoil.
  struct Case {
    const char *l, *r;
    int32_t want;
  } cases[] = {
      {"i7", "f2.5", 1},
      {"f7.9", "i2", 1},
      {"f-7.9", "i2", -1},
      {"f7.75", "f-2.5", 1},
      {"i-7", "i2", -1},
      {"i7", "i-2", 1},
      {"f1e10", "i7", 4},
      {"f-5e9", "i3", -2},
      {"f5e9", "f3.9", 2},
      {"i-2147483648", "i-1", 0},
      // The 64-bit remainder is cut to 32 bits: 10000000000 mod 6000000000 = 4000000000.
      {"f1e10", "f6e9", static_cast<int32_t>(4000000000u)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.l) + " mod " + c.r);
    TValue l = Make(c.l);
    Arith(TArithOp::Mod, l, Make(c.r));
    // Comparing the bits also checks the tag: the remainder is an integer even when both operands
    // are floats.
    EXPECT_TRUE(l.SameBits(TValue::Int(c.want))) << TextOf(l);
  }
}

TEST_F(Operators, ArithmeticErrorsAreRuntimeErrors) {
  // Which message appears depends on the operation as well as the zero. Mod truncates first, so
  // 0.5 counts as an integer zero. Div with a float on either side reports the floating point
  // error, and zero by zero is invalid rather than a division by zero. 1e30 mod 7 fails because
  // 1e30 does not fit in 64 bits. The overflow rows pass the largest float, about 3.4e38: 3e38
  // plus 3e38 is 6e38.
  struct Case {
    const char* l;
    TArithOp op;
    const char* r;
    const char* message;
  } cases[] = {
      {"i7", TArithOp::Div, "i0", "Division by zero"},
      {"i0", TArithOp::Div, "i0", "Division by zero"},
      {"i7", TArithOp::Mod, "i0", "Division by zero"},
      {"i7", TArithOp::Mod, "f0.5", "Division by zero"},
      {"f7.5", TArithOp::Mod, "f-0.5", "Division by zero"},
      {"f7.5", TArithOp::Div, "i0", "Floating point division by zero"},
      {"i7", TArithOp::Div, "f0", "Floating point division by zero"},
      {"f-1", TArithOp::Div, "f0", "Floating point division by zero"},
      {"f0", TArithOp::Div, "f0", "Invalid floating point operation"},
      {"i0", TArithOp::Div, "f0", "Invalid floating point operation"},
      {"f1e30", TArithOp::Mod, "i7", "Invalid floating point operation"},
      {"f3e38", TArithOp::Add, "f3e38", "Floating point overflow"},
      {"f-3e38", TArithOp::Sub, "f3e38", "Floating point overflow"},
      {"f3e38", TArithOp::Mul, "i10", "Floating point overflow"},
      {"i2147483647", TArithOp::Mul, "f1e30", "Floating point overflow"},
      {"f1e30", TArithOp::Div, "f1e-30", "Floating point overflow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.l) + " " + OpName(c.op) + " " + c.r);
    TValue l = Make(c.l);
    try {
      Arith(c.op, l, Make(c.r));
      // Reached only when no error was thrown. The value is printed to show what the operation
      // produced instead.
      ADD_FAILURE() << "no error, got " << TextOf(l);
    } catch (const ERuntimeError& e) {
      // The whole text must match, since the kernel reports it as it stands to the user of a
      // script.
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST_F(Operators, ArithCountsConsumedAndMovedOperands) {
  // Each object operand starts held once per slot it is in; the counts after
  // the operation, and the result's count when it is a new string.
  struct Case {
    const char* l;
    TArithOp op;
    const char* r;
    int lAfter, rAfter, resultCount;  // -1: not an object / not a new string
  } cases[] = {
      {"s:a", TArithOp::Add, "s:b", 0, 0, 1},   // both consumed, one new string
      {"s:a", TArithOp::Sub, "s:b", 1, 0, -1},  // L stays the result, R consumed
      {"s:a", TArithOp::Mul, "i2", 1, -1, -1},
      {"s:a", TArithOp::Add, "i2", 0, -1, 1},
      {"s:a", TArithOp::Add, "null", 0, -1, 1},
      {"i1", TArithOp::Add, "s:b", -1, 0, 1},
      {"i1", TArithOp::Div, "s:b", -1, 0, -1},
      {"f1", TArithOp::Mod, "arr", -1, 0, -1},
      {"arr", TArithOp::Add, "s:b", 0, 0, 1},
      {"arr", TArithOp::Add, "arr", 0, 0, 1},     // the same object in both slots
      {"null", TArithOp::Add, "s:b", -1, 1, -1},  // moved, neither released nor retained
      {"null", TArithOp::Sub, "s:b", -1, 1, -1},
      {"err", TArithOp::Mod, "arr", -1, 1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.l) + " " + OpName(c.op) + " " + c.r);
    // Earlier rows can leave a count behind: the Array moved into the result by err mod arr still
    // has 1. Starting from 0 makes the expected numbers depend on this row's tokens alone, so arr
    // add arr goes from 2 to 0.
    array->refCount = 0;  // nothing else holds the Array
    TValue l = Make(c.l), r = Make(c.r);
    TValue l0 = l, r0 = r;
    Arith(c.op, l, r);
    if (c.lAfter >= 0) {
      // The object is reached through the copy, as l may hold the result by now. An object whose
      // count has dropped to 0 can still be read here.
      EXPECT_EQ(l0.obj()->refCount, c.lAfter);
    }
    if (c.rAfter >= 0) {
      EXPECT_EQ(r0.obj()->refCount, c.rAfter);
    }
    if (c.resultCount >= 0) {
      ASSERT_EQ(l.tag, vtObject);
      EXPECT_FALSE(l.SameBits(l0) || l.SameBits(r0));
      // The new string is held once, by the slot of the left operand that it now occupies.
      EXPECT_EQ(l.obj()->refCount, c.resultCount);
    }
  }
}

TEST_F(Operators, CompareOpForEveryOp) {
  // The order must match the digits of want, which are picked by the same index.
  const TCompareOp ops[] = {TCompareOp::GT,  TCompareOp::GTE, TCompareOp::LT,
                            TCompareOp::LTE, TCompareOp::EQ,  TCompareOp::NEQ};
  // Integers are ordered by the sign of their 32-bit difference: 2147483647 minus -1 wraps to
  // -2147483648, so the left side counts as less. Values that differ but have no order count as
  // greater, which gives the pattern 110001. The left operand decides the rule: a string compares
  // its text with the number 12, while the number 12 does not equal the string.
  struct Case {
    const char *l, *r;
    const char* want;  // one digit per op: > >= < <= = !=
  } cases[] = {
      {"i3", "i2", "110001"},           {"i2", "i3", "001101"},
      {"i3", "i3", "010110"},           {"i2147483647", "i-1", "001101"},  // the difference wraps negative
      {"i-2147483648", "i1", "110001"}, {"f2.5", "i2", "110001"},
      {"i2", "f2.5", "001101"},         {"f1", "i1", "010110"},
      {"s:a", "s:a", "010110"},         {"s:a", "s:b", "110001"},  // strings have no order
      {"s:b", "s:a", "110001"},         {"s:12", "i12", "010110"},
      {"i12", "s:12", "110001"},        {"arr", "arr", "010110"},
      {"arr", "s:a", "110001"},         {"null", "null", "010110"},
      {"null", "unset", "010110"},      {"null", "i0", "110001"},
      {"err", "err", "110001"},  // never equal, not even to itself
      {"ref", "ref", "110001"},         {"nat", "nat", "110001"},
  };
  for (const auto& c : cases) {
    for (int o = 0; o < 6; ++o) {
      SCOPED_TRACE(std::string(c.l) + " op#" + std::to_string(o) + " " + c.r);
      TValue l = Make(c.l), r = Make(c.r);
      TValue l0 = l, r0 = r;
      CompareOp(ops[o], l, r);
      // The answer of a comparison is a float 1 or 0, unlike LogicalNot and IsInstance, which give
      // integers.
      EXPECT_TRUE(l.SameBits(TValue::Float(c.want[o] == '1' ? 1.0f : 0.0f))) << TextOf(l);
      // Both operands are released.
      if (l0.tag == vtObject && l0.obj() != array) {
        EXPECT_EQ(l0.obj()->refCount, 0);
      }
      if (r0.tag == vtObject && r0.obj() != array) {
        EXPECT_EQ(r0.obj()->refCount, 0);
      }
    }
  }
  // The Array is left out of the checks inside the loop because all rows share it. A count kept by
  // one of its comparisons would still show here.
  EXPECT_EQ(array->refCount, 0);
}

TEST_F(Operators, LogicalNotNegateAndIsInstance) {
  // Numbers are judged by their value, so negative zero is also false. An object or an element
  // list is true whatever it holds. A reference gives 1 although its cell holds 9, which shows
  // that the cell is not read.
  struct NotCase {
    const char* v;
    int32_t want;
  } nots[] = {{"i3", 0}, {"i0", 1},  {"f0.5", 0}, {"f0", 1},  {"f-0", 1}, {"null", 1},
              {"s:", 0}, {"arr", 0}, {"ref", 1},  {"nat", 0}, {"err", 1}, {"unset", 1}};
  for (const auto& c : nots) {
    SCOPED_TRACE(std::string("not ") + c.v);
    TValue v = Make(c.v), v0 = v;
    LogicalNot(v);
    EXPECT_TRUE(v.SameBits(TValue::Int(c.want))) << TextOf(v);
    if (v0.tag == vtObject && v0.obj() != array) {
      EXPECT_EQ(v0.obj()->refCount, 0);
    }
  }
  EXPECT_EQ(array->refCount, 0);

  // Only integers and floats change sign. The negative of -2147483648 does not fit in 32 bits and
  // wraps back to itself. All other values keep their bits.
  struct NegCase {
    const char *v, *want;
  } negs[] = {{"i5", "i-5"},  {"i-2147483648", "i-2147483648"},
              {"i0", "i0"},   {"f2.5", "f-2.5"},
              {"null", "=L"}, {"s:a", "=L"},
              {"ref", "=L"},  {"err", "=L"},
              {"unset", "=L"}};
  for (const auto& c : negs) {
    SCOPED_TRACE(std::string("neg ") + c.v);
    TValue v = Make(c.v), v0 = v;
    Negate(v);
    Expect(v, c.want, v0, TValue::Null());
    if (v0.tag == vtObject) {
      // Unlike LogicalNot, Negate leaves an object in place, so its count must not move.
      EXPECT_EQ(v0.obj()->refCount, 1);
    }  // still held by the slot
  }

  // B derives from A, and C stands beside them. An instance of B can thus be tested against its
  // own class, its parent, the root and an unrelated class.
  TClassRecord* a = k.NewClass("A", k.object);
  TClassRecord* b = k.NewClass("B", a);
  TClassRecord* c = k.NewClass("C", k.object);
  TScriptObject* bo = b->NewInstance();
  struct IsCase {
    TValue v;
    const TClassRecord* cls;
    int32_t want;
  } iss[] = {
      {TValue::Object(bo), b, 1},  {TValue::Object(bo), a, 1},       {TValue::Object(bo), k.object, 1},
      {TValue::Object(bo), c, 0},  {TValue::Object(bo), nullptr, 0}, {Make("s:a"), k.string, 1},
      {Make("s:a"), k.object, 1},  {Make("s:a"), k.array, 0},        {Make("i1"), k.object, 0},
      {Make("null"), k.object, 0}, {Make("nat"), k.object, 0},
  };
  for (auto& c : iss) {
    // The same instance appears in several rows and IsInstance releases one reference each time,
    // so one is added first. The strings in the table were already held once when Make built them.
    if (c.v.tag == vtObject && c.v.obj() == bo) ++bo->refCount;
    // IsInstance overwrites its argument with the answer. Working on a copy keeps the object in
    // c.v for the message and the count check.
    TValue v = c.v;
    IsInstance(v, c.cls);
    EXPECT_TRUE(v.SameBits(TValue::Int(c.want))) << TextOf(c.v) << " is " << (c.cls ? c.cls->name : "none");
    if (c.v.tag == vtObject) {
      EXPECT_EQ(c.v.obj()->refCount, 0);
    }
  }
  TScriptObject* ao = a->NewInstance();
  ++ao->refCount;
  TValue v = TValue::Object(ao);
  IsInstance(v, b);  // a superclass instance is not an instance of the subclass
  EXPECT_TRUE(v.SameBits(TValue::Int(0)));
}

TEST_F(Operators, CompoundAddAndSubUpdateTheCell) {
  // The target decides the rule. A number changes only when R is a number too, an object stays as
  // it is, and any other target takes R over. This differs from Arith: null sub 5 gives -5, but a
  // null target -= 2 becomes 2.
  struct Case {
    const char *t, *r;
    const char *add, *sub;
  } cases[] = {
      {"i3", "i2", "i5", "i1"},
      {"i2147483647", "i1", "i-2147483648", "i2147483646"},
      {"i-2147483648", "i1", "i-2147483647", "i2147483647"},
      {"i3", "f0.5", "f3.5", "f2.5"},
      {"i3", "s:a", "=L", "=L"},
      {"i3", "arr", "=L", "=L"},
      {"i3", "null", "=L", "=L"},
      {"i3", "err", "=L", "=L"},
      {"f1.5", "i2", "f3.5", "f-0.5"},
      {"f1.5", "f0.25", "f1.75", "f1.25"},
      {"f1.5", "s:a", "=L", "=L"},
      {"f1.5", "unset", "=L", "=L"},
      {"s:a", "i1", "=L", "=L"},  // += never concatenates
      {"s:a", "f1", "=L", "=L"},
      {"s:a", "s:b", "=L", "=L"},
      {"s:a", "null", "=L", "=L"},
      {"arr", "s:b", "=L", "=L"},
      {"null", "i2", "i2", "i2"},  // taken over, not negated
      {"null", "f0.5", "f0.5", "f0.5"},
      {"null", "s:b", "=R", "=R"},
      {"null", "err", "=R", "=R"},
      {"unset", "i2", "i2", "i2"},
      {"err", "s:b", "=R", "=R"},
      {"nat", "null", "=R", "=R"},
  };
  for (const auto& c : cases) {
    for (bool add : {true, false}) {
      SCOPED_TRACE(std::string(c.t) + (add ? " += " : " -= ") + c.r);
      // Both operands are rebuilt for += and -=, because the first of them would have changed the
      // target and used up R's reference.
      TValue t = Make(c.t), r = Make(c.r);
      TValue t0 = t, r0 = r;
      if (add)
        CompoundAdd(t, r);
      else
        CompoundSub(t, r);
      Expect(t, add ? c.add : c.sub, t0, r0);
      // R's reference is consumed: released when T keeps its content, moved into T otherwise.
      if (r0.tag == vtObject && r0.obj() != array) {
        EXPECT_EQ(r0.obj()->refCount, t.SameBits(r0) ? 1 : 0);
      }
      if (t0.tag == vtObject && t0.obj() != array) {
        // An object in the target stays there, so its own reference is neither released nor
        // doubled.
        EXPECT_EQ(t0.obj()->refCount, 1);
      }
    }
  }
  // Float overflow is an error here as in Arith: 6e38 is beyond the largest float.
  TValue t = Make("f3e38");
  EXPECT_THROW(CompoundAdd(t, Make("f3e38")), ERuntimeError);
}

// The interpreter computes int op int inline; its results must be those of the value rules.
TEST_F(Operators, InterpreterFastPathsAgreeWithTheGeneralRules) {
  // The pairs sit on the edges where inline code could differ: sums, differences and products that
  // wrap, equal values, and comparisons whose difference wraps, such as INT_MAX with -1.
  const std::vector<std::pair<int32_t, int32_t>> pairs = {
      {7, 2},        {-7, 2},       {0, 0},         {INT_MAX, 1}, {INT_MIN, 1}, {INT_MIN, -1},
      {INT_MAX, -1}, {-1, INT_MAX}, {65536, 65536}, {3, 3},       {-3, 3},
  };
  // Division is not among these. It is run through the interpreter in
  // InterpreterGeneralPathsAndErrors.
  const std::vector<TOpcode> ops = {Op_Add, Op_Sub, Op_Mul, Op_GT, Op_GTE, Op_LT, Op_LTE, Op_EQ, Op_NEQ, Op_AddSubst};
  std::vector<std::string> fields;
  // One result field for each pair and operator, 11 times 10 or 110 fields. The program is built
  // and checked by two loops that must walk the pairs and operators in the same order, or f points
  // at another case's result.
  for (std::size_t i = 0; i < pairs.size() * ops.size(); ++i) fields.push_back("r" + std::to_string(i));
  TClassRecord* cls = k.NewClass("Fast", k.object, fields);
  TAsm body;
  int f = 0;
  for (const auto& [a, b] : pairs)
    for (TOpcode op : ops) {
      if (op == Op_AddSubst) {
        // r = a; r += b;
        body.OwnField(f).PushInt(a).Op(Op_Subst).Op(Op_Pop);
        body.OwnField(f).PushInt(b).Op(Op_AddSubst).Op(Op_Pop);
      } else {
        // The field reference is pushed before the operands, so it lies under the result when
        // Op_Subst stores it. The store leaves a value on the stack, which Op_Pop removes to keep
        // the stack level over 110 cases.
        body.OwnField(f).PushInt(a).PushInt(b).Op(op).Op(Op_Subst).Op(Op_Pop);
      }
      ++f;
    }
  TScriptObject* o = nullptr;
  ASSERT_NO_FATAL_FAILURE(RunToHalt(cls, body, &o));

  f = 0;
  for (const auto& [a, b] : pairs)
    for (TOpcode op : ops) {
      // The left operand is also where the general operator leaves its result, so want starts as a
      // and ends as the expected value.
      TValue want = TValue::Int(a);
      switch (op) {
        case Op_Add:
          Arith(TArithOp::Add, want, TValue::Int(b));
          break;
        case Op_Sub:
          Arith(TArithOp::Sub, want, TValue::Int(b));
          break;
        case Op_Mul:
          Arith(TArithOp::Mul, want, TValue::Int(b));
          break;
        case Op_GT:
          CompareOp(TCompareOp::GT, want, TValue::Int(b));
          break;
        case Op_GTE:
          CompareOp(TCompareOp::GTE, want, TValue::Int(b));
          break;
        case Op_LT:
          CompareOp(TCompareOp::LT, want, TValue::Int(b));
          break;
        case Op_LTE:
          CompareOp(TCompareOp::LTE, want, TValue::Int(b));
          break;
        case Op_EQ:
          CompareOp(TCompareOp::EQ, want, TValue::Int(b));
          break;
        case Op_NEQ:
          CompareOp(TCompareOp::NEQ, want, TValue::Int(b));
          break;
        default:
          // Stands for Op_AddSubst. An opcode added to the list without a case of its own would
          // land here and be compared with the wrong rule.
          CompoundAdd(want, TValue::Int(b));
          break;
      }
      EXPECT_TRUE(o->Field(f).SameBits(want)) << OpcodeName(op) << " " << a << ", " << b << ": fast "
                                              << TextOf(o->Field(f)) << ", general " << TextOf(want);
      ++f;
    }
}

// A comparison with null on the right: as a value and as a test with its
// jump, the same as the general rules, for numbers, nothing and a String.
TEST_F(Operators, InterpreterComparisonsWithNullAgreeWithTheGeneralRules) {
  const std::vector<TOpcode> ops = {Op_GT, Op_GTE, Op_LT, Op_LTE, Op_EQ, Op_NEQ};
  const std::vector<TValue> lefts = {TValue::Int(5),    TValue::Int(0),  TValue::Float(0.0f),
                                     TValue::Float(-2), TValue::Null(), TValue::Make(vtUnset, 0)};
  std::vector<std::string> fields;
  // Two fields for each left value and operator, one for the value and one for the branch taken.
  // With six listed values, the String and six operators that makes 84.
  for (std::size_t i = 0; i < 2 * (lefts.size() + 1) * ops.size(); ++i) fields.push_back("r" + std::to_string(i));
  TClassRecord* cls = k.NewClass("NullTests", k.object, fields);
  TAsm body;
  int f = 0;
  auto left = [&](std::size_t i) -> TAsm& {
    // The index one past the list means the String "null". It gets its own push instruction, so
    // the list holds no object whose references would need counting.
    return i < lefts.size() ? body.Push(lefts[i]) : body.PushString("null");
  };
  for (std::size_t i = 0; i <= lefts.size(); ++i)
    for (TOpcode op : ops) {
      body.OwnField(f++);
      left(i).PushNull().Op(op).Op(Op_Subst).Op(Op_Pop);
      // r = 1 when the test holds, else r = 0.
      TAsm::Label otherwise = body.NewLabel(), done = body.NewLabel();
      // The jump follows the comparison directly with nothing stored in between, so the
      // interpreter meets the two as a pair. The first half of the case stores the comparison
      // instead.
      left(i).PushNull().Op(op).Jump(Op_JumpZero, otherwise);
      // Op_Jump skips the other arm. Without it the 0 would overwrite the 1 and the test would
      // appear not to hold.
      body.OwnField(f).PushInt(1).Op(Op_Subst).Op(Op_Pop).Jump(Op_Jump, done);
      body.Bind(otherwise).OwnField(f).PushInt(0).Op(Op_Subst).Op(Op_Pop);
      body.Bind(done);
      ++f;
    }
  TScriptObject* o = nullptr;
  ASSERT_NO_FATAL_FAILURE(RunToHalt(cls, body, &o));

  // Must list the operators in the same order as ops, since one index serves both.
  const TCompareOp general[] = {TCompareOp::GT, TCompareOp::GTE, TCompareOp::LT,
                                TCompareOp::LTE, TCompareOp::EQ, TCompareOp::NEQ};
  f = 0;
  for (std::size_t i = 0; i <= lefts.size(); ++i)
    for (std::size_t op = 0; op < ops.size(); ++op) {
      // The String is made again for each comparison, because CompareOp releases it.
      TValue want = i < lefts.size() ? lefts[i] : Make("s:null");
      CompareOp(general[op], want, TValue::Null());
      // Comparisons answer with a float, so the answer is read from f and not from i.
      bool holds = want.f != 0;
      EXPECT_TRUE(o->Field(f).SameBits(want)) << OpcodeName(ops[op]) << " left #" << i << ": " << TextOf(o->Field(f));
      EXPECT_TRUE(o->Field(f + 1).SameBits(TValue::Int(holds ? 1 : 0))) << OpcodeName(ops[op]) << " left #" << i;
      f += 2;
    }
}

// Mixed operands go through the value rules inside the interpreter, with the same counts.
TEST_F(Operators, InterpreterGeneralPathsAndErrors) {
  TClassRecord* cls = k.NewClass("Mixed", k.object, {"sum", "diff", "cat", "quot", "cmp", "acc", "keep", "zero"});
  TAsm body;
  // Covers what the inline integer code does not: 1.5 plus 2 is 3.5, null minus 5 is -5, and 7 by
  // 2 is the float 3.5. Each line leaves the stack as it found it.
  body.OwnField(0).PushFloat(1.5f).PushInt(2).Op(Op_Add).Op(Op_Subst).Op(Op_Pop);
  body.OwnField(1).PushNull().PushInt(5).Op(Op_Sub).Op(Op_Subst).Op(Op_Pop);
  body.OwnField(2).PushInt(1).PushString("a").Op(Op_Add).Op(Op_Subst).Op(Op_Pop);
  body.OwnField(3).PushInt(7).PushInt(2).Op(Op_Div).Op(Op_Subst).Op(Op_Pop);
  body.OwnField(4).PushString("x").PushString("x").Op(Op_EQ).Op(Op_Subst).Op(Op_Pop);
  // acc is unset: += takes the string over; a second += leaves it.
  body.OwnField(5).PushString("b").Op(Op_AddSubst).Op(Op_Pop);
  body.OwnField(5).PushString("c").Op(Op_AddSubst).Op(Op_Pop);
  // Multiplying a string leaves it as the result, so the same object moves from the stack into the
  // field with its single reference.
  body.OwnField(6).PushString("k").PushInt(3).Op(Op_Mul).Op(Op_Subst).Op(Op_Pop);
  // The error comes before Op_Subst runs, so field 7 is never written. The following line would
  // replace the "k" in field 6 if execution went on.
  body.OwnField(7).PushInt(1).PushInt(0).Op(Op_Div).Op(Op_Subst).Op(Op_Pop);
  body.OwnField(6).PushInt(0).Op(Op_Subst).Op(Op_Pop);  // never reached
  body.Op(Op_Halt);
  k.SetBody(cls, body);
  TScriptObject* o = cls->NewInstance();
  TProcess* p = k.Spawn(o);
  mevok::Run(p, kStepBudget);

  EXPECT_TRUE(o->Field(0).SameBits(TValue::Float(3.5f)));
  EXPECT_TRUE(o->Field(1).SameBits(TValue::Int(-5)));
  EXPECT_EQ(TextOf(o->Field(2)), "1a");
  EXPECT_EQ(o->Field(2).obj()->refCount, 1);
  EXPECT_TRUE(o->Field(3).SameBits(TValue::Float(3.5f)));
  EXPECT_TRUE(o->Field(4).SameBits(TValue::Float(1.0f)));
  EXPECT_EQ(TextOf(o->Field(5)), "b");
  EXPECT_EQ(o->Field(5).obj()->refCount, 1);
  EXPECT_EQ(TextOf(o->Field(6)), "k");
  EXPECT_EQ(o->Field(6).obj()->refCount, 1);
  // Still unset rather than null or 0, which shows that the failed division stored nothing.
  EXPECT_EQ(o->Field(7).tag, vtUnset);

  // The division by zero ended the process with the error reported.
  EXPECT_EQ(p->exitStatus, 2);
  ASSERT_EQ(k.reporter.errors.size(), 1u);
  EXPECT_EQ(k.reporter.errors[0].text, "Division by zero");

  // Every string the code made and dropped is at count 0; the kept ones at 1.
  for (TScriptObject* s : k.string->pool) {
    // Entries with a negative count are passed over, so only counts from 0 up are checked.
    if (s->refCount < 0) continue;
    std::string text(StringText(s));
    // The kept strings are recognised by identity, not by text, so a second string with the same
    // text would still have to be at 0.
    bool kept = s == o->Field(2).obj() || s == o->Field(5).obj() || s == o->Field(6).obj();
    EXPECT_EQ(s->refCount, kept ? 1 : 0) << text;
  }
}

}  // namespace
}  // namespace mevok::test
