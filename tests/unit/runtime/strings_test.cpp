// String building: + with strings and numbers, prefixes that share one
// buffer, and the bodies' count when strings are made and taken back.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "mini_kernel.h"
#include "runtime/convert.h"
#include "runtime/operators.h"
#include "runtime/stats.h"

namespace mevok::test {
namespace {

// l + r as the interpreter does it, the result held once.
TScriptObject* Plus(const TValue& l, const TValue& r) {
  TValue slot = l;
  Retain(slot);
  Retain(r);
  Arith(TArithOp::Add, slot, r);
  EXPECT_NE(StringOf(slot), nullptr) << TextOf(slot);
  return slot.obj();
}

std::string Text(TScriptObject* s) { return std::string(StringText(s)); }

// A new String nothing holds yet, as a literal is before it is pushed.
TValue Fresh(const std::string& text) { return TValue::Object(MakeString(text)); }

TEST(StringBuilding, EveryPrefixOfAnAppendChainKeepsItsText) {
  TMiniKernel k;
  // Pieces of 1 to 7 bytes take the chain from a short text past the first
  // buffer and through several full buffers.
  std::vector<TScriptObject*> chain{HeldString("")};
  std::vector<std::string> want{""};
  for (int i = 0; i < 60; ++i) {
    std::string piece(static_cast<std::size_t>(1 + i % 7), static_cast<char>('a' + i % 26));
    chain.push_back(Plus(TValue::Object(chain.back()), TValue::Object(HeldString(piece))));
    want.push_back(want.back() + piece);
  }
  // A string that no longer ends its buffer, extended again; a string
  // followed by itself; a number after a long text.
  std::vector<std::pair<TScriptObject*, std::string>> branches;
  for (std::size_t at : {std::size_t{3}, std::size_t{9}, std::size_t{30}, std::size_t{59}}) {
    branches.emplace_back(Plus(TValue::Object(chain[at]), TValue::Object(HeldString("#"))), want[at] + "#");
    branches.emplace_back(Plus(TValue::Object(chain[at]), TValue::Object(chain[at])), want[at] + want[at]);
    branches.emplace_back(Plus(TValue::Object(chain[at]), TValue::Int(-12)), want[at] + "-12");
  }
  for (std::size_t i = 0; i < chain.size(); ++i) EXPECT_EQ(Text(chain[i]), want[i]) << "prefix " << i;
  for (const auto& [s, text] : branches) EXPECT_EQ(Text(s), text);
}

TEST(StringBuilding, NumbersOnEitherSideTakeTheirTextForm) {
  TMiniKernel k;
  struct Case {
    TValue number;
    const char* text;
  } cases[] = {
      {TValue::Int(0), "0"},
      {TValue::Int(7), "7"},
      {TValue::Int(-1), "-1"},
      {TValue::Int(INT_MAX), "2147483647"},
      {TValue::Int(INT_MIN), "-2147483648"},
      {TValue::Float(1.5f), "1.5"},
      {TValue::Float(-0.1f), "-0.100000001490116"},
      {TValue::Float(100.0f), "100"},
      {TValue::Float(-0.0f), "0"},
      {TValue::Float(0.00001f), "9.99999974737875E-6"},
      {TValue::Float(0.0001f), "0.0000999999974737875"},
      {TValue::Float(-1e20f), "-1.00000002004088E20"},
      {TValue::Float(3.4028235e38f), "3.40282346638529E38"},
      {TValue::Float(1e-45f), "1.40129846432482E-45"},
      {TValue::Float(std::nanf("")), "NAN"},
  };
  // Left texts short enough to live in the body and long enough not to.
  for (std::string word : {"k", "a label longer than a short text"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(word + " and " + c.text);
      EXPECT_EQ(Text(Plus(TValue::Object(HeldString(word)), c.number)), word + c.text);
      EXPECT_EQ(Text(Plus(c.number, TValue::Object(HeldString(word)))), c.text + word);
    }
  }
}

TEST(StringBuilding, BodiesAreFreedWithTheStringsTakenBack) {
  TMiniKernel k;
  int64_t bodies = gRuntime.stats.strings;
  {
    TValue* cell = GlobalCell("$s");
    Assign(*cell, Fresh("start"));
    for (int i = 0; i < 200; ++i) {
      // Short and long results alike; each replaces the last, whose block
      // the next string takes back, as do the operands.
      TValue tail = i % 2 ? TValue::Int(i) : Fresh(std::string(30, 'x'));
      TScriptObject* next = Plus(Fresh("k"), tail);
      Assign(*cell, TValue::Object(next));
      Release(TValue::Object(next));
    }
    EXPECT_EQ(Text(cell->obj()), "k199");
    Assign(*cell, TValue::Null());
  }
  EXPECT_LT(k.string->pool.size(), 8u);
  // Taking every block back frees every body made here.
  for (TScriptObject* o : k.string->LiveInstances()) ADD_FAILURE() << "still held: " << Text(o);
  for (std::size_t i = 0; i < k.string->pool.size(); ++i) k.string->NewInstance();
  EXPECT_EQ(gRuntime.stats.strings, bodies);
}

}  // namespace
}  // namespace mevok::test
