// The peephole optimizer: every row of its rewrite table, with the walk's
// advance checked by a marker sequence placed right after the row, and the
// refusals ("Invalid Instruction" and the number).
#include "compiler/optimizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "compiler/code_writer.h"
#include "compiler_test_support.h"
#include "runtime/opcodes.h"

namespace mevok::test {
namespace {

// Operand filler that is no opcode: a walk that lands on it fails loudly.
constexpr uint32_t F = 0x7777;

std::vector<uint32_t> Optimized(std::vector<uint32_t> words) {
  Optimize(words.data(), static_cast<int32_t>(words.size() * 4));
  return words;
}

std::string Refusal(std::vector<uint32_t> words) {
  try {
    Optimize(words.data(), static_cast<int32_t>(words.size() * 4));
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(accepted)";
}

struct Row {
  const char* what;
  std::vector<uint32_t> input;  // the sequence the row reads, exactly as long as its advance
  uint32_t rewritten;           // its first word afterwards
};

// After each row comes Op_LocalValPtr 0, Op_Deref, Op_Halt: the marker is
// fused only when the walk reaches it exactly at the row's end.
TEST(Optimizer, EveryRowOfTheTable) {
  const std::vector<Row> rows = {
      {"push + deref", {Op_Push, vtRef, F, Op_Deref}, Op_Push_Deref},
      {"push alone", {Op_Push, vtInt, 38}, Op_Push},
      {"push of any tag + deref", {Op_Push, vtInt, 7, Op_Deref}, Op_Push_Deref},
      {"string", {Op_PushString, 4, 0}, Op_PushString},
      {"this + member + deref", {Op_PushThis, Op_SMemberValPtr, 3, Op_Deref}, Op_PushThis_SMemberValPtr_Deref},
      {"this + member", {Op_PushThis, Op_SMemberValPtr, 3}, Op_PushThis_SMemberValPtr},
      {"this alone", {Op_PushThis}, Op_PushThis},
      {"named member + deref", {Op_DMemberValPtr, F, 0, Op_Deref}, Op_DMemberValPtr_Deref},
      {"named member", {Op_DMemberValPtr, F, 0}, Op_DMemberValPtr},
      {"local + deref", {Op_LocalValPtr, 2, Op_Deref}, Op_LocalValPtr_Deref},
      {"local", {Op_LocalValPtr, 2}, Op_LocalValPtr},
      {"argument + deref", {Op_ArgValPtr, 1, Op_Deref}, Op_ArgValPtr_Deref},
      {"argument", {Op_ArgValPtr, 1}, Op_ArgValPtr},
      {"already fused 8", {Op_PushThis_SMemberValPtr, 4, 3}, Op_PushThis_SMemberValPtr},
      {"already fused 9", {Op_PushThis_SMemberValPtr_Deref, 4, 3, 38}, Op_PushThis_SMemberValPtr_Deref},
      {"already fused 10", {Op_DMemberValPtr_Deref, F, 0, 38}, Op_DMemberValPtr_Deref},
  };
  std::vector<Row> all = rows;
  // The instructions the walk only steps over, each with filler operands.
  for (uint32_t op : {0, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 33, 34, 35, 36, 37, 38, 43, 44, 46})
    all.push_back({OpcodeName(op), {op}, op});
  for (uint32_t op : {4, 32, 39, 40, 41, 42, 45}) all.push_back({OpcodeName(op), {op, F}, op});
  for (uint32_t op : {15, 16, 17, 18}) all.push_back({OpcodeName(op), {op, F, F}, op});
  for (uint32_t op : {14, 47}) all.push_back({OpcodeName(op), {op, F, F, F}, op});

  for (const Row& row : all) {
    std::vector<uint32_t> input = row.input;
    const std::size_t marker = input.size();
    input.insert(input.end(), {Op_LocalValPtr, 0, Op_Deref, Op_Halt});
    std::vector<uint32_t> expected = input;
    expected[0] = row.rewritten;
    expected[marker] = Op_LocalValPtr_Deref;
    EXPECT_EQ(Optimized(input), expected) << row.what;
  }
}

// Text bytes that spell opcode words are skipped with the string.
TEST(Optimizer, StringTextIsNeverRewritten) {
  std::vector<uint32_t> text = {Op_PushThis, Op_SMemberValPtr, 1, Op_Deref, Op_LocalValPtr, 0, Op_Deref, 0};
  std::vector<uint32_t> code = {Op_PushString, static_cast<uint32_t>(text.size() * 4)};
  code.insert(code.end(), text.begin(), text.end());
  code.push_back(Op_Halt);
  EXPECT_EQ(Optimized(code), code);
}

TEST(Optimizer, RefusesFusedInputAndUnknownOpcodes) {
  TMarkedMessages messages;
  struct Refused {
    uint32_t op;
    const char* message;
  };
  const Refused rows[] = {{11, "<Invalid Instruction>11"},  {12, "<Invalid Instruction>12"},
                          {13, "<Invalid Instruction>13"},  {49, "<Invalid Instruction>49"},
                          {200, "<Invalid Instruction>-56"},  // the low byte, signed
                          {0x1FF, "<Invalid Instruction>-1"}};
  for (const Refused& row : rows)
    EXPECT_EQ(Refusal({Op_PushThis, row.op, 0, 38, Op_Halt}), row.message) << row.op;
}

// A block is optimized once; a second run meets the fused forms 11-13.
TEST(Optimizer, SecondRunFailsWithTheFusedNumber) {
  TCodeWriter w(nullptr);
  w.WriteLocal(0);
  w.WriteDeref();
  w.WritePop();
  w.WriteHalt();
  std::unique_ptr<TCodeBlock> info = w.Finish();
  Optimize(*info);
  EXPECT_EQ(info->Code()[0], static_cast<uint32_t>(Op_LocalValPtr_Deref));
  try {
    Optimize(*info);
    FAIL() << "a second run was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Invalid Instruction11");
  }
}

// x = a + 1 with x a field and a the first local: the first two instructions
// and the next two are fused, and not a word moves.
TEST(Optimizer, FieldAssignmentFromLocalPlusOne) {
  TCodeWriter w(nullptr);
  w.WritePoint(0);
  w.WritePushThis();
  w.WriteSMember(5, "x");
  w.WriteLocal(0);
  w.WriteDeref();
  w.WritePushInt(1);
  w.WriteOperator("+");
  w.WriteOperator("=");
  w.WritePop();
  w.WriteHalt();
  std::unique_ptr<TCodeBlock> info = w.Finish();
  Optimize(*info);
  const std::vector<uint32_t> expected = {Op_PushThis_SMemberValPtr, Op_SMemberValPtr, 5,  Op_LocalValPtr_Deref,
                                          0, Op_Deref, Op_Push, vtInt, 1, Op_Add, Op_Subst, Op_Pop, Op_Halt};
  EXPECT_EQ(Words(*info), expected);
  EXPECT_EQ(info->symbols[0].offsets, std::vector<int32_t>{4});  // still the Op_SMemberValPtr word
}

// A damaged block stops the walk instead of running past its end.
TEST(Optimizer, BlockWithoutHaltOrCutShortIsRefused) {
  EXPECT_EQ(Refusal({Op_PushThis, Op_Pop}), "Invalid Instruction");
  EXPECT_EQ(Refusal({Op_Pop, Op_Push, vtInt}), "Invalid Instruction1");
  EXPECT_EQ(Refusal({Op_PushString, 400, 0, Op_Halt}), "Invalid Instruction2");
  EXPECT_EQ(Refusal({Op_PushString, 6, 0, 0, Op_Halt}), "Invalid Instruction2");
  EXPECT_EQ(Refusal({}), "Invalid Instruction");
  // Look-ahead past the end counts as "no Op_Deref".
  EXPECT_EQ(Refusal({Op_LocalValPtr, 1}), "Invalid Instruction");
}

}  // namespace
}  // namespace mevok::test
