// Checks a code block that comes from outside the running program (a class
// file in Temp, possibly damaged) before anything binds or runs it. A block
// passes when, once bound by its symbol records, the interpreter can run it
// without reading or writing outside what it owns:
//  - every instruction is a known opcode (Op_Point is never in code), lies
//    inside the block, and the last one is Op_Halt;
//  - Op_PushString lengths are whole words holding their terminating NUL;
//  - jump and Op_DoForIn targets are instruction starts inside the block;
//  - local indexes are below the function's local count;
//  - every operand that holds a reference (Op_SuperCall, Op_NativeCall,
//    Op_Constructor, Op_Is, Op_Push_Deref and pushes of anything but null, int
//    or float) is rewritten by a binding record, and every binding record sits
//    on an instruction of its kind (fused forms included);
//  - no path pops more than it pushed (so the operand stack never reaches the
//    frame below it), paths meet with equal depths, and calls find their
//    receiver and arguments on the stack.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/function.h"

namespace mevok {

// The empty text when the block is sound, else a short description of the
// first fault found (for diagnostics and tests; not shown to users).
std::string CheckStoredCode(const uint8_t* code, int32_t length, const std::vector<TCodeSymbol>& symbols,
                            const std::vector<TPointEntry>& points, int32_t localCount);

}  // namespace mevok
