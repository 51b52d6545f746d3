/*
 * Expands the opcode list into name and length tables indexed by opcode number, so the list must
 * stay in number order without gaps.
 */
#include "opcodes.h"

namespace mevok {

namespace {
constexpr const char* kNames[] = {
#define MEVOK_OPCODE_NAME(name, no, len) #name,
    MEVOK_OPCODES(MEVOK_OPCODE_NAME)
#undef MEVOK_OPCODE_NAME
};
constexpr int32_t kLengths[] = {
#define MEVOK_OPCODE_LEN(name, no, len) len,
    MEVOK_OPCODES(MEVOK_OPCODE_LEN)
#undef MEVOK_OPCODE_LEN
};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == kOpcodeCount);
}  // namespace

const char* OpcodeName(int32_t op) { return op >= 0 && op < kOpcodeCount ? kNames[op] : "Invalid Code"; }

int32_t InstructionLength(const uint32_t* code) {
  int32_t op = static_cast<int32_t>(code[0]);
  if (op < 0 || op >= kOpcodeCount) return 0;
  // The table holds 0 for this opcode because the size is in w1: L = 4 gives 12.
  if (op == Op_PushString) return 8 + static_cast<int32_t>(code[1]);
  return kLengths[op];
}

}  // namespace mevok
