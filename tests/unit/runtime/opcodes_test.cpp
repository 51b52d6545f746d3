/*
 * Compares the runtime's instruction set with a table written separately here, then checks how
 * code is measured. OpcodeName and InstructionLength are asked about each table row and about
 * numbers outside the set, while string pushes, whose length depends on their text, get checks of
 * their own. The last test joins these parts: a block assembled by TAsm is walked by adding up
 * lengths, and the offsets found must match those the assembler recorded.
 */
#include "runtime/opcodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler.h"

namespace mevok::test {
namespace {

// Lengths are in bytes and include the opcode word, so 4 means no operands and 16 means three.
// Op_PushString has no row because its length is not fixed.
struct OpcodeRow {
  int32_t number;
  const char* name;
  int32_t length;
};

// The instruction set written out by hand, so that a slip in the opcode list
// (a swapped name, a wrong length) shows here.
const OpcodeRow kOpcodes[] = {
    {0, "Op_Pop", 4},
    {1, "Op_Push", 12},
    {3, "Op_PushThis", 4},
    {4, "Op_SMemberValPtr", 8},
    {5, "Op_DMemberValPtr", 12},
    {6, "Op_LocalValPtr", 8},
    {7, "Op_ArgValPtr", 8},
    {8, "Op_PushThis_SMemberValPtr", 12},
    {9, "Op_PushThis_SMemberValPtr_Deref", 16},
    {10, "Op_DMemberValPtr_Deref", 16},
    {11, "Op_LocalValPtr_Deref", 12},
    {12, "Op_ArgValPtr_Deref", 12},
    {13, "Op_Push_Deref", 16},
    {14, "Op_DCall", 16},
    {15, "Op_SCall", 12},
    {16, "Op_SuperCall", 12},
    {17, "Op_NativeCall", 12},
    {18, "Op_Constructor", 12},
    {19, "Op_Add", 4},
    {20, "Op_Sub", 4},
    {21, "Op_Mul", 4},
    {22, "Op_Div", 4},
    {23, "Op_Mod", 4},
    {24, "Op_GT", 4},
    {25, "Op_GTE", 4},
    {26, "Op_LT", 4},
    {27, "Op_LTE", 4},
    {28, "Op_EQ", 4},
    {29, "Op_NEQ", 4},
    {30, "Op_And", 4},
    {31, "Op_Or", 4},
    {32, "Op_Is", 8},
    {33, "Op_Not", 4},
    {34, "Op_Neg", 4},
    {35, "Op_Subst", 4},
    {36, "Op_AddSubst", 4},
    {37, "Op_SubSubst", 4},
    {38, "Op_Deref", 4},
    {39, "Op_Jump", 8},
    {40, "Op_JumpZero", 8},
    {41, "Op_Jump_And", 8},
    {42, "Op_Jump_Or", 8},
    {43, "Op_Ret", 4},
    {44, "Op_InitForIn", 4},
    {45, "Op_DoForIn", 8},
    {46, "Op_ClearForIn", 4},
    {47, "Op_Point", 16},
    {48, "Op_Halt", 4},
};

TEST(Opcodes, NamesAndLengthsOfEveryFixedLengthInstruction) {
  for (const auto& row : kOpcodes) {
    SCOPED_TRACE(row.name);
    EXPECT_STREQ(OpcodeName(row.number), row.name);
    // Four words cover the longest length in the table, 16 bytes, so a lookup that read operands
    // would stay inside the array.
    uint32_t code[4] = {static_cast<uint32_t>(row.number), 0, 0, 0};
    EXPECT_EQ(InstructionLength(code), row.length);
  }
  EXPECT_STREQ(OpcodeName(Op_PushString), "Op_PushString");
  EXPECT_EQ(kOpcodeCount, 49);
  // The words fused instructions leave behind are the opcodes they replaced.
  EXPECT_EQ(kLeftoverSMember, static_cast<uint32_t>(Op_SMemberValPtr));
  EXPECT_EQ(kLeftoverDeref, static_cast<uint32_t>(Op_Deref));
}

TEST(Opcodes, NumbersOutsideTheSetAreInvalid) {
  // 49 is the first number past the set; the negative values show that the lookup also has a lower
  // bound.
  for (int32_t op : {49, -1, 1000, INT32_MIN}) {
    SCOPED_TRACE(op);
    EXPECT_STREQ(OpcodeName(op), "Invalid Code");
    uint32_t code[2] = {static_cast<uint32_t>(op), 0};
    // Length 0 marks an invalid opcode, so a loop that advances by length must stop on it or it
    // never moves.
    EXPECT_EQ(InstructionLength(code), 0);
  }
}

TEST(Opcodes, PushStringLeavesRoomForTheTerminator) {
  struct Row {
    std::string text;
    int32_t length;  // whole instruction, bytes
  };
  // Eight bytes come before the text, then text plus NUL is rounded up to whole words: "abc" needs
  // 8 + 4 = 12, while "abcd" needs 8 + 5 = 13 and takes 16.
  const Row rows[] = {{"", 12}, {"abc", 12}, {"abcd", 16}, {"abcdefg", 16}, {"abcdefgh", 20}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(PushStringLength(static_cast<int32_t>(row.text.size())), row.length);
    TAsm a;
    a.PushString(row.text);
    auto info = a.Build();
    ASSERT_EQ(info->Length(), row.length);
    const uint32_t* code = info->Code();
    EXPECT_EQ(code[0], static_cast<uint32_t>(Op_PushString));
    // The second word stores the padded size of the text area, not the text's own length: 8 for
    // "abcd".
    EXPECT_EQ(static_cast<int32_t>(code[1]), row.length - 8);
    EXPECT_EQ(InstructionLength(code), row.length);
    // The text at byte 8, then a NUL and zero bytes up to the end.
    const auto* bytes = reinterpret_cast<const char*>(code) + 8;
    EXPECT_EQ(std::string(bytes, row.text.size()), row.text);
    for (int32_t i = static_cast<int32_t>(row.text.size()); i < row.length - 8; ++i) EXPECT_EQ(bytes[i], 0) << i;
  }
}

// Walking a block with InstructionLength lands on every instruction start,
// fused forms and strings included, and ends exactly at the block's end.
TEST(Opcodes, WalkingABlockVisitsEveryInstruction) {
  TAsm a;
  auto end = a.NewLabel();
  a.PushInt(1).PushString("four").OwnFieldValue(0).OwnField(1).LocalValue(2).ArgValue(0).MemberValue(7);
  a.Op(Op_Push_Deref, {vtRef, 0, kLeftoverDeref}).DCall(0, 7).SCall(1, 2).Op(Op_Is, {0});
  a.Op(Op_Point, {0, 5, 0}).Jump(Op_JumpZero, end).PushString("").Bind(end).Op(Op_Halt);
  auto info = a.Build();
  std::vector<int32_t> starts;
  for (int32_t at = 0; at < info->Length();) {
    starts.push_back(at);
    // Code() is indexed in 32-bit words while offsets count bytes, hence the division by 4.
    int32_t len = InstructionLength(info->Code() + at / 4);
    ASSERT_GT(len, 0) << "at " << at;
    at += len;
    ASSERT_LE(at, info->Length());
  }
  EXPECT_EQ(starts, a.Starts());
}

}  // namespace
}  // namespace mevok::test
