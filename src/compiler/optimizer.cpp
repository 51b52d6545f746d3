/*
 * Steps through a code block one instruction at a time, looks a few words ahead for a fusible
 * sequence and overwrites its first opcode. Each case sets how many bytes to advance, which one
 * shared check compares with the block's length before the walk moves on. Malformed input ends in
 * an ECompileError, and rewrites made before it stay in the buffer.
 */
#include "optimizer.h"

#include <stdexcept>
#include <string>

#include "compile_error.h"
#include "runtime/msg.h"
#include "runtime/opcodes.h"

namespace mevok {

namespace {

// Only the low byte is reported, as a signed number: an opcode word of 200 prints as -56.
[[noreturn]] void InvalidInstruction(uint32_t op) {
  throw ECompileError(Msg("Invalid Instruction") + std::to_string(static_cast<int8_t>(op & 0xFF)));
}

[[noreturn]] void MissingHalt() { throw ECompileError(Msg("Invalid Instruction")); }

}  // namespace

void Optimize(uint32_t* code, int32_t length) {
  const int32_t words = length / 4;
  // The opcode word at word index i, or a value that matches nothing past the end.
  auto at = [&](int32_t i) -> uint32_t { return i < words ? code[i] : 0xFFFFFFFFu; };
  int32_t p = 0;  // word index
  for (;;) {
    if (p >= words) MissingHalt();
    const uint32_t op = code[p];
    int64_t advance;  // in bytes
    switch (op) {
      case Op_Push:
        // Two operand words follow the opcode, so the next instruction starts at p + 3.
        if (at(p + 3) == Op_Deref) {
          code[p] = Op_Push_Deref;
          advance = 16;
        } else {
          advance = 12;
        }
        break;
      case Op_PushString: {
        uint32_t l = at(p + 1);
        // A length word missing at the block's end reads as 0xFFFFFFFF, which is no multiple of 4
        // and so is refused here too.
        if (l % 4 != 0 || l > static_cast<uint32_t>(length)) InvalidInstruction(op);
        advance = 8 + static_cast<int64_t>(l);
        break;
      }
      case Op_PushThis:
        // The longer sequence is tested first, or the shorter one would always win. With
        // Op_PushThis at word 0, the member opcode is at 1, its operand at 2 and Op_Deref at 3; 16
        // bytes lead to word 4.
        if (at(p + 1) == Op_SMemberValPtr && at(p + 3) == Op_Deref) {
          code[p] = Op_PushThis_SMemberValPtr_Deref;
          advance = 16;
        } else if (at(p + 1) == Op_SMemberValPtr) {
          code[p] = Op_PushThis_SMemberValPtr;
          advance = 12;
        } else {
          advance = 4;
        }
        break;
      case Op_DMemberValPtr:
        if (at(p + 3) == Op_Deref) {
          code[p] = Op_DMemberValPtr_Deref;
          advance = 16;
        } else {
          advance = 12;
        }
        break;
      case Op_LocalValPtr:
      case Op_ArgValPtr:
        if (at(p + 2) == Op_Deref) {
          code[p] = op == Op_LocalValPtr ? Op_LocalValPtr_Deref : Op_ArgValPtr_Deref;
          advance = 12;
        } else {
          advance = 8;
        }
        break;
      case Op_Halt:
        return;
      // Fused forms are the optimizer's own output: unoptimized code never has them.
      case Op_LocalValPtr_Deref:
      case Op_ArgValPtr_Deref:
      case Op_Push_Deref:
        InvalidInstruction(op);
      default:
        // Every other instruction is stepped over whole.
        advance = InstructionLength(&code[p]);
        if (advance == 0) InvalidInstruction(op);  // above 48
    }
    // Computed in 64 bits, so a large string length cannot wrap around and pass.
    if (static_cast<int64_t>(p) * 4 + advance > length) InvalidInstruction(op);
    p += static_cast<int32_t>(advance / 4);
  }
}

void Optimize(TCodeBlock& code) { Optimize(code.Code(), code.Length()); }

}  // namespace mevok
