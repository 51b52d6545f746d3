// The peephole optimizer: fuses an address-producing instruction with the
// Op_Deref (or member access) after it, strictly in place:
//
//   Op_Push c, Op_Deref                   -> Op_Push_Deref                   (13)
//   Op_PushThis, Op_SMemberValPtr i, Deref -> Op_PushThis_SMemberValPtr_Deref (9)
//   Op_PushThis, Op_SMemberValPtr i        -> Op_PushThis_SMemberValPtr       (8)
//   Op_DMemberValPtr id c, Op_Deref        -> Op_DMemberValPtr_Deref          (10)
//   Op_LocalValPtr n, Op_Deref             -> Op_LocalValPtr_Deref            (11)
//   Op_ArgValPtr n, Op_Deref               -> Op_ArgValPtr_Deref              (12)
//
// Only the first opcode word of a sequence is overwritten; the fused
// instruction is as long as the sequence, so no word moves and jump offsets,
// symbol offsets and class-file offsets stay valid. A block is optimized once:
// 11, 12 and 13 are refused as input ("Invalid Instruction" and the number).
#pragma once
#include <cstdint>

#include "runtime/function.h"

namespace mevok {

// Walks the block from its first word to its Op_Halt. Also refuses, with the
// same message, an instruction running past `length` or a block without Op_Halt.
void Optimize(uint32_t* code, int32_t length);
void Optimize(TCodeBlock& code);

}  // namespace mevok
