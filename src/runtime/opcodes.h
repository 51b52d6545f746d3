// The instruction set of the stack code, as one list from which the enum, the
// names, the lengths and the interpreter's dispatch table are derived.
//
// A code block is a sequence of 32-bit little-endian words; every instruction is
// its opcode word followed by operand words (w1, w2, w3). Lengths are in bytes
// and include the opcode word. Op_PushString's length is 8 + L where w1 = L.
// Opcodes 8-13 are fused forms written only by the optimizer over the first word
// of the sequence they replace, so their operands sit where that sequence had
// them and the leftover words (shown as 4 and 38) are skipped.
#pragma once
#include <cstdint>

namespace mevok {

//  name                              no  len  operands
#define MEVOK_OPCODES(X)                                                                        \
  X(Op_Pop, 0, 4)                                 \
  X(Op_Push, 1, 12)                               \
  X(Op_PushString, 2, 0)                          \
  X(Op_PushThis, 3, 4)                            \
  X(Op_SMemberValPtr, 4, 8)                       \
  X(Op_DMemberValPtr, 5, 12)                      \
  X(Op_LocalValPtr, 6, 8)                         \
  X(Op_ArgValPtr, 7, 8)                           \
  X(Op_PushThis_SMemberValPtr, 8, 12)             \
  X(Op_PushThis_SMemberValPtr_Deref, 9, 16)       \
  X(Op_DMemberValPtr_Deref, 10, 16)               \
  X(Op_LocalValPtr_Deref, 11, 12)                 \
  X(Op_ArgValPtr_Deref, 12, 12)                   \
  X(Op_Push_Deref, 13, 16)                        \
  X(Op_DCall, 14, 16)                             \
  X(Op_SCall, 15, 12)                             \
  X(Op_SuperCall, 16, 12)                         \
  X(Op_NativeCall, 17, 12)                        \
  X(Op_Constructor, 18, 12)                       \
  X(Op_Add, 19, 4)                                                                              \
  X(Op_Sub, 20, 4)                                                                              \
  X(Op_Mul, 21, 4)                                                                              \
  X(Op_Div, 22, 4)                                                                              \
  X(Op_Mod, 23, 4)                                                                              \
  X(Op_GT, 24, 4)                                                                               \
  X(Op_GTE, 25, 4)                                                                              \
  X(Op_LT, 26, 4)                                                                               \
  X(Op_LTE, 27, 4)                                                                              \
  X(Op_EQ, 28, 4)                                                                               \
  X(Op_NEQ, 29, 4)                                                                              \
  X(Op_And, 30, 4)                                 \
  X(Op_Or, 31, 4)                                  \
  X(Op_Is, 32, 8)                                  \
  X(Op_Not, 33, 4)                                                                              \
  X(Op_Neg, 34, 4)                                                                              \
  X(Op_Subst, 35, 4)                              \
  X(Op_AddSubst, 36, 4)                           \
  X(Op_SubSubst, 37, 4)                           \
  X(Op_Deref, 38, 4)                              \
  X(Op_Jump, 39, 8)                               \
  X(Op_JumpZero, 40, 8)                           \
  X(Op_Jump_And, 41, 8)                           \
  X(Op_Jump_Or, 42, 8)                            \
  X(Op_Ret, 43, 4)                                                                              \
  X(Op_InitForIn, 44, 4)                                                                        \
  X(Op_DoForIn, 45, 8)                            \
  X(Op_ClearForIn, 46, 4)                                                                       \
  X(Op_Point, 47, 16)                             \
  X(Op_Halt, 48, 4)

enum TOpcode : int32_t {
#define MEVOK_OPCODE_ENUM(name, no, len) name = no,
  MEVOK_OPCODES(MEVOK_OPCODE_ENUM)
#undef MEVOK_OPCODE_ENUM
};

constexpr int32_t kOpcodeCount = 49;

// "Op_Pop" ... "Op_Halt"; "Invalid Code" for any other number.
const char* OpcodeName(int32_t op);

// Byte length of the instruction at `code` (reads w1 for Op_PushString);
// 0 for an invalid opcode.
int32_t InstructionLength(const uint32_t* code);

// Byte length of the Op_PushString instruction for a text of n bytes.
constexpr int32_t PushStringLength(int32_t n) { return 8 + ((n + 4) & ~3); }

// The value of the "left over" operand words of fused instructions.
constexpr uint32_t kLeftoverSMember = 4;
constexpr uint32_t kLeftoverDeref = 38;

}  // namespace mevok
