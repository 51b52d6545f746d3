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
  X(Op_Pop, 0, 4)                            /* -              pop top, release          */     \
  X(Op_Push, 1, 12)                          /* tag, payload   push a constant           */     \
  X(Op_PushString, 2, 0)                     /* L, text        push a new String         */     \
  X(Op_PushThis, 3, 4)                       /* -              push the receiver         */     \
  X(Op_SMemberValPtr, 4, 8)                  /* field index    top := ref to field       */     \
  X(Op_DMemberValPtr, 5, 12)                 /* name id, cache top := ref to named field */     \
  X(Op_LocalValPtr, 6, 8)                    /* local index    push ref to local         */     \
  X(Op_ArgValPtr, 7, 8)                      /* arg index      push ref to argument      */     \
  X(Op_PushThis_SMemberValPtr, 8, 12)        /* 4, field       push ref to own field     */     \
  X(Op_PushThis_SMemberValPtr_Deref, 9, 16)  /* 4, field, 38   push own field's value    */     \
  X(Op_DMemberValPtr_Deref, 10, 16)          /* id, cache, 38  top := named field value  */     \
  X(Op_LocalValPtr_Deref, 11, 12)            /* index, 38      push local's value        */     \
  X(Op_ArgValPtr_Deref, 12, 12)              /* index, 38      push argument's value     */     \
  X(Op_Push_Deref, 13, 16)                   /* vtRef, cell, 38 push a global's value    */     \
  X(Op_DCall, 14, 16)                        /* argc, name id, cache  call by name       */     \
  X(Op_SCall, 15, 12)                        /* argc, slot     call by method slot       */     \
  X(Op_SuperCall, 16, 12)                    /* argc, function call that function        */     \
  X(Op_NativeCall, 17, 12)                   /* argc, native   call a native function    */     \
  X(Op_Constructor, 18, 12)                  /* argc, class    new instance + constructor*/     \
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
  X(Op_And, 30, 4)                           /* no effect: && is carried by Op_Jump_And */      \
  X(Op_Or, 31, 4)                            /* no effect: || is carried by Op_Jump_Or  */      \
  X(Op_Is, 32, 8)                            /* class          instance test            */      \
  X(Op_Not, 33, 4)                                                                              \
  X(Op_Neg, 34, 4)                                                                              \
  X(Op_Subst, 35, 4)                         /* cell(second) := top                      */     \
  X(Op_AddSubst, 36, 4)                      /* cell(second) += top                      */     \
  X(Op_SubSubst, 37, 4)                      /* cell(second) -= top                      */     \
  X(Op_Deref, 38, 4)                         /* ref on top -> its value                  */     \
  X(Op_Jump, 39, 8)                          /* offset from this instruction             */     \
  X(Op_JumpZero, 40, 8)                      /* offset; pops, jumps if false             */     \
  X(Op_Jump_And, 41, 8)                      /* offset; jumps keeping a false top        */     \
  X(Op_Jump_Or, 42, 8)                       /* offset; jumps keeping a true top         */     \
  X(Op_Ret, 43, 4)                                                                              \
  X(Op_InitForIn, 44, 4)                                                                        \
  X(Op_DoForIn, 45, 8)                       /* offset to leave the loop                 */     \
  X(Op_ClearForIn, 46, 4)                                                                       \
  X(Op_Point, 47, 16)                        /* source record, position, third word      */     \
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
