/*
 * Builds one block of bytecode in a byte buffer that grows as needed, together with a list of
 * symbol records that tie code offsets to names. Callers emit instructions in program order; each
 * instruction method writes an opcode with its operand, and some follow it with further words.
 * SeekTo moves the write position back into finished code so that it can be overwritten. Finish
 * packs the bytes and records into a TCompiledInfo and empties the writer for the next block.
 * DecodeStringConstant stands apart: it turns the body of a string literal into its final bytes.
 */
#include "progwriter.h"

#include <limits>
#include <stdexcept>

#include "runtime/msg.h"
#include "runtime/names.h"
#include "runtime/opcodes.h"
#include "runtime/resource.h"

namespace mevok {

TProgWriter::TProgWriter(TRTTI* owner) : owner_(owner), code_(kInitialCapacity, 0) {}

void TProgWriter::SeekTo(int32_t position) {
  // The end itself is a valid target, since that is how a caller returns to appending after
  // rewriting earlier code.
  if (position < 0 || position > end_) throw std::out_of_range("TProgWriter::SeekTo outside the written code");
  position_ = position;
}

// Overwrites when the position lies inside the written code and appends when it is at the end.
void TProgWriter::WriteByte(uint8_t b) {
  if (position_ >= Capacity()) {
    // The limit is half the int32_t range because the next step doubles the capacity, which must
    // still fit an int32_t position.
    if (Capacity() > std::numeric_limits<int32_t>::max() / 2) throw std::length_error("code block too long");
    // Bytes past end_ are always zero, so growing keeps the rule "end bytes
    // copied, the rest zero-filled".
    code_.resize(code_.size() * 2, 0);
  }
  code_[position_++] = b;
  // Only a write past the old end extends the block; rewriting earlier bytes leaves its length
  // alone.
  if (position_ > end_) end_ = position_;
}

// Low byte first, whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
void TProgWriter::WriteWord(uint32_t w) {
  for (int i = 0; i < 4; ++i) WriteByte(static_cast<uint8_t>(w >> (8 * i)));
}

std::unique_ptr<TCompiledInfo> TProgWriter::Finish() {
  // The length comes from end_, not position_, so a block finished after a seek backwards is not
  // cut short.
  auto info = std::make_unique<TCompiledInfo>(code_.data(), end_);
  info->owner = owner_;
  for (const auto& r : records_) info->AddSymbol(r.op, r.offset, r.text);
  records_.clear();
  // The buffer is zeroed as well as shrunk, which restores the rule that bytes past end_ are zero.
  // The owner stays for the next block.
  code_.assign(kInitialCapacity, 0);
  position_ = end_ = 0;
  return info;
}

// Stores the current position, so it has to be called before the instruction is written; otherwise
// the record would point behind it.
void TProgWriter::Record(int32_t op, std::string_view text) { records_.push_back({op, position_, std::string(text)}); }

void TProgWriter::WritePop() { WriteOp(Op_Pop); }

void TProgWriter::WritePush(const TValue& value, std::string_view name) {
  // Objects are refused before anything is recorded or written, so the block is unchanged when
  // this throws.
  if (value.tag == vtObject) throw std::runtime_error(Msg("WritePush Error"));
  Record(Op_Push, name);
  WriteOp(Op_Push, value.tag);
  WriteWord(value.ref);
}

void TProgWriter::WritePushInt(int32_t n) { WritePush(TValue::Int(n)); }
void TProgWriter::WritePushFloat(float x) { WritePush(TValue::Float(x)); }

void TProgWriter::WritePushString(std::string_view text) {
  int32_t n = static_cast<int32_t>(text.size());
  // The 8 bytes taken off are not part of the text area that the two loops fill. With a text of 5
  // bytes and a length of 8, the second loop writes 3 zeros.
  int32_t length = PushStringLength(n) - 8;  // text, a NUL, zeros up to a word
  WriteOp(Op_PushString, static_cast<uint32_t>(length));
  for (char c : text) WriteByte(static_cast<uint8_t>(c));
  for (int32_t i = n; i < length; ++i) WriteByte(0);
}

void TProgWriter::WritePushThis() { WriteOp(Op_PushThis); }

void TProgWriter::WriteSMember(int32_t index, std::string_view name) {
  Record(Op_SMemberValPtr, name);
  WriteOp(Op_SMemberValPtr, static_cast<uint32_t>(index));
}

void TProgWriter::WriteDMember(std::string_view name) {
  Record(Op_DMemberValPtr, name);
  // The operand is the interned id of the name, while the record above keeps the readable text.
  WriteOp(Op_DMemberValPtr, static_cast<uint32_t>(Intern(name)));
  WriteWord(0);  // inline cache
}

void TProgWriter::WriteLocal(int32_t n) { WriteOp(Op_LocalValPtr, static_cast<uint32_t>(n)); }
void TProgWriter::WriteArg(int32_t n) { WriteOp(Op_ArgValPtr, static_cast<uint32_t>(n)); }

// Layout: the opcode with the argument count, the id of the name, then a word that starts as zero.
void TProgWriter::WriteDCall(std::string_view name, int32_t count) {
  Record(Op_DCall, name);
  WriteOp(Op_DCall, static_cast<uint32_t>(count));
  WriteWord(static_cast<uint32_t>(Intern(name)));
  WriteWord(0);  // inline cache
}

void TProgWriter::WriteSCall(int32_t slot, int32_t count, std::string_view name) {
  Record(Op_SCall, name);
  WriteOp(Op_SCall, static_cast<uint32_t>(count));
  WriteWord(static_cast<uint32_t>(slot));
}

void TProgWriter::WriteSuperCall(const TFunction* function, int32_t count, std::string_view name) {
  Record(Op_SuperCall, name);
  WriteOp(Op_SuperCall, static_cast<uint32_t>(count));
  WriteWord(ToRef(function));
}

void TProgWriter::WriteNativeCall(const TFunction* function, int32_t count, std::string_view name) {
  Record(Op_NativeCall, name);
  WriteOp(Op_NativeCall, static_cast<uint32_t>(count));
  WriteWord(ToRef(function));
}

void TProgWriter::WriteConstructor(const TResource* cls, int32_t count) {
  Record(Op_Constructor, cls ? cls->FullName() : std::string());
  WriteOp(Op_Constructor, static_cast<uint32_t>(count));
  WriteWord(ToRef(cls));
}

// Picks the opcode from the first character and from whether the token is longer than one. For
// example, "<" gives Op_LT and "<=" gives Op_LTE; the second character itself is not examined.
void TProgWriter::WriteOperator(std::string_view token) {
  if (token.empty()) throw std::runtime_error(Msg("WriteOperator Error"));
  const bool single = token.size() == 1;
  switch (token[0]) {
    case '+': return WriteOp(single ? Op_Add : Op_AddSubst);  // "+=" and the "++" rewrite
    case '-': return WriteOp(single ? Op_Sub : Op_SubSubst);
    case '*': return WriteOp(Op_Mul);
    case '/': return WriteOp(Op_Div);
    case '%': return WriteOp(Op_Mod);
    case '<': return WriteOp(single ? Op_LT : Op_LTE);
    case '>': return WriteOp(single ? Op_GT : Op_GTE);
    case '=': return WriteOp(single ? Op_Subst : Op_EQ);
    case '!': return WriteOp(Op_NEQ);  // only "!=" gets here
    case '&': return WriteOp(Op_And);  // "&&" is compiled with jumps
    case '|': return WriteOp(Op_Or);
  }
  throw std::runtime_error(Msg("WriteOperator Error") + std::string(token));
}

void TProgWriter::WriteNot() { WriteOp(Op_Not); }
void TProgWriter::WriteNeg() { WriteOp(Op_Neg); }
void TProgWriter::WriteDeref() { WriteOp(Op_Deref); }

void TProgWriter::WriteIs(const TResource* cls) {
  Record(Op_Is, cls ? cls->FullName() : std::string());
  // The class reference travels as the operand of the opcode, unlike WriteConstructor, where the
  // operand is the argument count and the class takes a word of its own.
  WriteOp(Op_Is, ToRef(cls));
}

void TProgWriter::WriteJump(int32_t offset) { WriteOp(Op_Jump, static_cast<uint32_t>(offset)); }
void TProgWriter::WriteJumpZero(int32_t offset) { WriteOp(Op_JumpZero, static_cast<uint32_t>(offset)); }
void TProgWriter::WriteJumpAnd(int32_t offset) { WriteOp(Op_Jump_And, static_cast<uint32_t>(offset)); }
void TProgWriter::WriteJumpOr(int32_t offset) { WriteOp(Op_Jump_Or, static_cast<uint32_t>(offset)); }
void TProgWriter::WriteDoForIn(int32_t offset) { WriteOp(Op_DoForIn, static_cast<uint32_t>(offset)); }
void TProgWriter::WriteInitForIn() { WriteOp(Op_InitForIn); }
void TProgWriter::WriteClearForIn() { WriteOp(Op_ClearForIn); }
void TProgWriter::WriteRet() { WriteOp(Op_Ret); }
void TProgWriter::WriteHalt() { WriteOp(Op_Halt); }

// Adds a record but no code bytes, so the source offset is attached to the position where the next
// instruction will start.
void TProgWriter::WritePoint(int32_t sourceOffset) { Record(Op_Point, std::to_string(sourceOffset)); }

namespace {
// Lead bytes as the constant decoder sees them (0x80 included).
bool IsLeadByte(unsigned char b) { return (b >= 0x80 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

char Escaped(char c) {
  switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
  }
  // Other characters stand for themselves, which is how an escaped quote or backslash yields the
  // plain character.
  return c;
}
}  // namespace

// Runs two small state machines over the bytes, one for escapes and one for two-byte characters.
// For a backslash followed by n, the backslash sets escape to 2 and adds nothing; the n lowers it
// to 1, adds a newline and resets it to 0.
std::string DecodeStringConstant(std::string_view body) {
  std::string out;
  int escape = 0;  // 2 on a backslash, 1 on the byte after it
  int dbcs = 0;    // 1 after a lead byte, 2 on its trail byte
  for (char c : body) {
    unsigned char b = static_cast<unsigned char>(c);
    if (dbcs == 2) dbcs = 0;
    // A byte in the lead range starts a pair only when no pair is open; after a lead byte it
    // counts as the trail byte.
    if (dbcs == 0 && IsLeadByte(b))
      dbcs = 1;
    else if (dbcs == 1)
      dbcs = 2;
    // The dbcs test keeps a trail byte equal to the backslash code from starting an escape: 0x83
    // 0x5C is copied as it is.
    if (escape == 0 && dbcs == 0 && c == '\\')
      escape = 2;
    else if (escape > 0)
      --escape;
    if (escape == 0) out += c;
    if (escape == 1) {
      out += Escaped(c);
      escape = 0;
    }
  }
  return out;
}

}  // namespace mevok
