/*
 * Checks a stored block in passes that build on each other: the first marks where instructions
 * start, the next which operands a symbol record will rewrite, and later ones test operands,
 * source points and the stack depth along the control flow. The first fault ends the run and its
 * text becomes the result. The tables the passes fill belong to the thread and are reused from
 * block to block.
 */
#include "code_verifier.h"

#include <cstring>

#include "runtime/opcodes.h"
#include "runtime/value.h"

namespace mevok {

namespace {

constexpr int16_t kNoInstruction = -1;

// Stack use of one instruction: slots it needs on entry and slots it leaves in
// their place. Calls need their receiver and arguments and leave the result.
struct TStackUse {
  int64_t need;
  int64_t leave;
};

// Only the call opcodes use w1, their argument count: with w1 = 2 a call needs 3 slots and leaves
// 1. The sum is 64-bit, so a damaged count of 0xFFFFFFFF needs 4294967296 slots and fails as an
// underflow instead of wrapping to 0.
TStackUse StackUse(uint32_t op, uint32_t w1) {
  switch (op) {
    case Op_Pop: return {1, 0};
    case Op_Push: case Op_PushString: case Op_PushThis: case Op_LocalValPtr: case Op_ArgValPtr:
    case Op_PushThis_SMemberValPtr: case Op_PushThis_SMemberValPtr_Deref: case Op_LocalValPtr_Deref:
    case Op_ArgValPtr_Deref: case Op_Push_Deref:
      return {0, 1};
    case Op_SMemberValPtr: case Op_DMemberValPtr: case Op_DMemberValPtr_Deref: case Op_Is: case Op_Not:
    case Op_Neg: case Op_Deref:
      return {1, 1};
    case Op_DCall: case Op_SCall: case Op_SuperCall: case Op_NativeCall: case Op_Constructor:
      return {static_cast<int64_t>(w1) + 1, 1};
    case Op_Add: case Op_Sub: case Op_Mul: case Op_Div: case Op_Mod: case Op_GT: case Op_GTE: case Op_LT:
    case Op_LTE: case Op_EQ: case Op_NEQ: case Op_Subst: case Op_AddSubst: case Op_SubSubst:
      return {2, 1};
    case Op_JumpZero: return {1, 0};
    case Op_Jump_And: case Op_Jump_Or: return {1, 0};  // the fall-through path; the jump keeps the slot
    case Op_Ret: return {1, 0};
    // A for-in loop holds four slots from Op_InitForIn on. Op_DoForIn leaves them on both of its
    // paths, so Op_ClearForIn finds them whichever way it is reached.
    case Op_InitForIn: return {2, 4};
    case Op_DoForIn: return {4, 4};
    case Op_ClearForIn: return {4, 0};
  }
  return {0, 0};  // Op_And, Op_Or, Op_Jump, Op_Halt
}

// These opcodes hold a signed offset in word 1. A new jump opcode has to be added here and in the
// switch of CheckStack, which follows targets without testing them again.
bool IsJump(uint32_t op) {
  return op == Op_Jump || op == Op_JumpZero || op == Op_Jump_And || op == Op_Jump_Or || op == Op_DoForIn;
}

// Op_Push is absent because its tag decides whether it holds a reference; CheckOperands tests that
// separately.
bool HoldsReference(uint32_t op) {
  return op == Op_Push_Deref || op == Op_SuperCall || op == Op_NativeCall || op == Op_Constructor || op == Op_Is;
}

// Record kinds for which Bind writes a reference into the instruction's operand.
bool BindsReference(int32_t op) {
  return op == Op_Push || op == Op_SuperCall || op == Op_NativeCall || op == Op_Constructor || op == Op_Is;
}

// The whole word is compared, so a tag with any stray upper byte does not count as plain and needs
// a binding record.
bool IsPlainConstantTag(uint32_t tagWord) { return tagWord == vtNull || tagWord == vtInt || tagWord == vtFloat; }

// The checker's tables, kept between blocks: start-up checks every block of
// every kernel class, and allocating them anew was a good part of the cost.
struct TCheckerTables {
  // opAt, bound and depth have one entry per code word, while work holds byte offsets still to be
  // visited.
  std::vector<int16_t> opAt;
  std::vector<bool> bound;
  std::vector<int64_t> depth;
  std::vector<int32_t> work;
};
TCheckerTables& Tables() {
  thread_local TCheckerTables tables;  // class files are read on the compile thread too
  return tables;
}

class TChecker {
 public:
  TChecker(const uint8_t* code, int32_t length, int32_t localCount)
      : code_(code), length_(length), localCount_(localCount) {}

  std::string Run(const std::vector<TCodeSymbol>& symbols, const std::vector<TPointEntry>& points) {
    // Whole words are required because the tables are indexed by offset / 4 and Word reads four
    // bytes at a time. The shortest block that can pass is a lone Op_Halt of 4 bytes.
    if (length_ < 4 || length_ % 4 != 0) return "code length " + std::to_string(length_);
    opAt_.assign(length_ / 4, kNoInstruction);
    bound_.assign(length_ / 4, false);
    // The order matters: CheckRecords needs the instruction starts from Walk, CheckOperands needs
    // the marks from CheckRecords, and CheckStack follows jumps that CheckOperands has accepted.
    std::string fault = Walk();
    if (fault.empty()) fault = CheckRecords(symbols);
    if (fault.empty()) fault = CheckOperands();
    if (fault.empty()) fault = CheckPoints(points);
    if (fault.empty()) fault = CheckStack();
    return fault;
  }

 private:
  // Does no range check, so callers must know that four bytes exist at this offset. The copy
  // avoids any demand on the buffer's alignment.
  uint32_t Word(int64_t at) const {
    uint32_t w;
    std::memcpy(&w, code_ + at, 4);
    return w;
  }
  // Takes any offset, even negative, unaligned or past the end, so values straight from stored
  // data can be passed in.
  int16_t OpAt(int64_t at) const {
    return at >= 0 && at < length_ && at % 4 == 0 ? opAt_[at / 4] : kNoInstruction;
  }
  // Usable only after Walk has accepted the block, since the stored string length is taken as it
  // is.
  int32_t LengthAt(int32_t at) const {
    uint32_t op = Word(at);
    return op == Op_PushString ? 8 + static_cast<int32_t>(Word(at + 4)) : InstructionLength(&op);
  }
  static std::string At(int64_t at) { return " at " + std::to_string(at); }

  // Instruction boundaries, opcodes, lengths, the closing Op_Halt.
  std::string Walk() {
    uint32_t last = 0;
    for (int32_t p = 0; p < length_;) {
      uint32_t op = Word(p);
      if (op >= static_cast<uint32_t>(kOpcodeCount) || op == Op_Point) return "opcode " + std::to_string(op) + At(p);
      int64_t len;
      if (op == Op_PushString) {
        if (p + 8 > length_) return "string header past the end" + At(p);
        uint32_t l = Word(p + 4);
        if (l < 4 || l % 4 != 0) return "string length " + std::to_string(l) + At(p);
        // Widened first: a length of 0xFFFFFFFC would turn negative as int32_t and slip under the
        // end check below.
        len = 8 + static_cast<int64_t>(l);
        if (p + len > length_) return "string past the end" + At(p);
        if (code_[p + len - 1] != 0) return "string without its NUL" + At(p);
      } else {
        len = InstructionLength(&op);
        if (p + len > length_) return "instruction past the end" + At(p);
      }
      // Only the first word of an instruction gets its opcode. The others keep kNoInstruction,
      // which is how a jump into the middle of an instruction is caught later.
      opAt_[p / 4] = static_cast<int16_t>(op);
      last = op;
      p += static_cast<int32_t>(len);
    }
    // With Op_Halt last, every other instruction has a successor inside the block, so CheckStack
    // can step to it without a range test.
    if (last != Op_Halt) return "block does not end in Op_Halt";
    return {};
  }

  // Each record must sit where Bind can rewrite the operand it names.
  std::string CheckRecords(const std::vector<TCodeSymbol>& symbols) {
    for (const auto& e : symbols) {
      if (e.op == Op_Push && e.text.empty()) continue;  // constants: Bind leaves them alone
      for (int32_t a : e.offsets) {
        int16_t op = OpAt(a);
        bool fits;
        switch (e.op) {
          case Op_Push: fits = op == Op_Push || op == Op_Push_Deref; break;
          // For a fused instruction at 20 the record says 24, and Bind writes word 1 counted from
          // there, at byte 28.
          case Op_SMemberValPtr:
            // Fused with a preceding Op_PushThis the member word sits 4 bytes in.
            fits = op == Op_SMemberValPtr || OpAt(static_cast<int64_t>(a) - 4) == Op_PushThis_SMemberValPtr ||
                   OpAt(static_cast<int64_t>(a) - 4) == Op_PushThis_SMemberValPtr_Deref;
            break;
          case Op_DMemberValPtr: fits = op == Op_DMemberValPtr || op == Op_DMemberValPtr_Deref; break;
          case Op_DCall: case Op_SCall: case Op_SuperCall: case Op_NativeCall: case Op_Constructor: case Op_Is:
            fits = op == e.op;
            break;
          default: fits = true;  // Bind does nothing for other kinds
        }
        if (!fits) return "record of op " + std::to_string(e.op) + " off its instruction" + At(a);
        // Every kind that BindsReference accepts was matched to an instruction above, so the index
        // is in range here.
        if (BindsReference(e.op)) bound_[a / 4] = true;
      }
    }
    return {};
  }

  std::string CheckOperands() {
    for (int32_t p = 0; p < length_; p += LengthAt(p)) {
      uint32_t op = Word(p);
      // A push with a named record passes whatever tag is stored, because Bind replaces both its
      // tag and its reference.
      if ((HoldsReference(op) || (op == Op_Push && !IsPlainConstantTag(Word(p + 4)))) && !bound_[p / 4])
        return "unbound reference operand of op " + std::to_string(op) + At(p);
      if (op == Op_LocalValPtr || op == Op_LocalValPtr_Deref) {
        int32_t index = static_cast<int32_t>(Word(p + 4));
        if (index < 0 || index >= localCount_) return "local index " + std::to_string(index) + At(p);
      }
      if (IsJump(op)) {
        // The offset is signed and counts from the jump itself: at p = 40 a word of 0xFFFFFFE8 is
        // -24 and leads to 16.
        int64_t target = static_cast<int64_t>(p) + static_cast<int32_t>(Word(p + 4));
        if (OpAt(target) == kNoInstruction) return "jump target " + std::to_string(target) + At(p);
      }
    }
    return {};
  }

  std::string CheckPoints(const std::vector<TPointEntry>& points) const {
    // An offset equal to length_ is accepted, as a point may be recorded after the last
    // instruction.
    for (const auto& pt : points)
      if (pt.offset < 0 || pt.offset > length_) return "point offset " + std::to_string(pt.offset);
    return {};
  }

  // Depth of the operand stack along every path from the first instruction.
  std::string CheckStack() {
    std::vector<int64_t>& depth = Tables().depth;
    std::vector<int32_t>& work = Tables().work;
    depth.assign(length_ / 4, -1);
    work.clear();
    std::string fault;
    // An instruction is queued only on its first visit, when its depth is still -1, so loops in
    // the code end the search. Later arrivals just compare: one path bringing 1 and another 2 is a
    // fault.
    auto flow = [&](int64_t to, int64_t d) {
      int64_t& slot = depth[to / 4];
      if (slot < 0) {
        slot = d;
        work.push_back(static_cast<int32_t>(to));
      } else if (slot != d) {
        fault = "stack depths " + std::to_string(slot) + " and " + std::to_string(d) + " meet" + At(to);
      }
    };
    flow(0, 0);
    while (!work.empty() && fault.empty()) {
      int32_t p = work.back();
      work.pop_back();
      uint32_t op = Word(p);
      int64_t d = depth[p / 4];
      const int32_t length = LengthAt(p);
      // A one-word instruction has no word 1, and reading it for the closing Op_Halt would run
      // past the block.
      TStackUse use = StackUse(op, length >= 8 ? Word(p + 4) : 0);
      if (use.need > d) return "stack underflow of op " + std::to_string(op) + At(p);
      int64_t after = d - use.need + use.leave;
      int64_t next = p + static_cast<int64_t>(length);
      switch (op) {
        case Op_Halt: case Op_Ret: break;
        case Op_Jump: flow(p + static_cast<int32_t>(Word(p + 4)), d); break;
        // The jump keeps the tested value and the fall-through drops it: from depth 1 the target
        // sees 1 and the next instruction 0.
        case Op_Jump_And: case Op_Jump_Or:
          flow(p + static_cast<int32_t>(Word(p + 4)), d);
          if (fault.empty()) flow(next, after);
          break;
        case Op_JumpZero: case Op_DoForIn:
          flow(p + static_cast<int32_t>(Word(p + 4)), after);
          if (fault.empty()) flow(next, after);
          break;
        default: flow(next, after);
      }
    }
    return fault;
  }

  const uint8_t* code_;
  int32_t length_;
  int32_t localCount_;
  // Refers to the tables of the constructing thread, so a second checker on that thread would
  // overwrite this one's results.
  std::vector<int16_t>& opAt_ = Tables().opAt;  // opcode at each instruction start (by word), else -1
  std::vector<bool>& bound_ = Tables().bound;    // a binding record rewrites this instruction's operand
};

}  // namespace

std::string CheckStoredCode(const uint8_t* code, int32_t length, const std::vector<TCodeSymbol>& symbols,
                            const std::vector<TPointEntry>& points, int32_t localCount) {
  return TChecker(code, length, localCount).Run(symbols, points);
}

}  // namespace mevok
