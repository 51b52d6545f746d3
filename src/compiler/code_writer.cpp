/*
 * Builds a code block by appending 32-bit words to a growing buffer, and notes beside it which
 * instruction uses which name. Each Write method emits one instruction, first recording the name
 * if the operand must be resolved again after a load. SeekTo allows an earlier word to be
 * overwritten, and SeekEnd returns to appending. Finish hands over code and records together and
 * resets the writer for the next block. The decoder for string constants at the end works on its
 * own and shares no state with the writer.
 */
#include "code_writer.h"

#include <limits>
#include <stdexcept>

#include "compile_error.h"
#include "runtime/msg.h"
#include "runtime/names.h"
#include "runtime/opcodes.h"
#include "runtime/resource.h"
#include "runtime/text_encoding.h"

namespace mevok {

TCodeWriter::TCodeWriter(TClassRecord* owner) : owner_(owner), code_(kInitialCapacity, 0) {}

// The end itself is allowed, as the place where appending goes on. Seeking never shortens the
// code.
void TCodeWriter::SeekTo(int32_t position) {
  if (position < 0 || position > end_) throw std::out_of_range("TProgWriter::SeekTo outside the written code");
  position_ = position;
}

void TCodeWriter::WriteByte(uint8_t b) {
  if (position_ >= Capacity()) {
    // Doubling starts at 256 and reaches 1073741824 bytes at most; that is above half the int32_t
    // maximum, so the next doubling is refused and positions keep fitting in 32 bits.
    if (Capacity() > std::numeric_limits<int32_t>::max() / 2) throw ECompileError("code block too long");
    // Bytes past end_ are always zero, so growing keeps the rule "end bytes
    // copied, the rest zero-filled".
    code_.resize(code_.size() * 2, 0);
  }
  code_[position_++] = b;
  // Patching inside the written code leaves the end where it was.
  if (position_ > end_) end_ = position_;
}

void TCodeWriter::WriteWord(uint32_t w) {
  // The low byte goes first on any host: 0x01020304 becomes 04 03 02 01.
  for (int i = 0; i < 4; ++i) WriteByte(static_cast<uint8_t>(w >> (8 * i)));
}

std::unique_ptr<TCodeBlock> TCodeWriter::Finish() {
  auto info = std::make_unique<TCodeBlock>(code_.data(), end_);
  info->owner = owner_;
  for (const auto& r : records_) info->AddSymbol(r.op, r.offset, r.text);
  records_.clear();
  code_.assign(kInitialCapacity, 0);
  position_ = end_ = 0;
  return info;
}

// Stores the current position, so it must be called before the opcode is written; Bind counts
// operand words from that offset.
void TCodeWriter::Record(int32_t op, std::string_view text) { records_.push_back({op, position_, std::string(text)}); }

void TCodeWriter::WritePop() { WriteOp(Op_Pop); }

void TCodeWriter::WritePush(const TValue& value, std::string_view name) {
  if (value.tag == vtObject) throw ECompileError(Msg("WritePush Error"));
  // A constant is recorded too, with an empty text, which is how Bind knows to leave its words
  // alone.
  Record(Op_Push, name);
  WriteOp(Op_Push, value.tag);
  WriteWord(value.ref);
}

void TCodeWriter::WritePushInt(int32_t n) { WritePush(TValue::Int(n)); }
void TCodeWriter::WritePushFloat(float x) { WritePush(TValue::Float(x)); }

void TCodeWriter::WritePushString(std::string_view text) {
  int32_t n = static_cast<int32_t>(text.size());
  // PushStringLength covers the whole instruction, and the 8 bytes taken off are the opcode and
  // length words. "ab" thus gives 4 bytes of text and "abcd" gives 8, as the NUL no longer fits in
  // the first word.
  int32_t length = PushStringLength(n) - 8;  // text, a NUL, zeros up to a word
  WriteOp(Op_PushString, static_cast<uint32_t>(length));
  for (char c : text) WriteByte(static_cast<uint8_t>(c));
  for (int32_t i = n; i < length; ++i) WriteByte(0);
}

void TCodeWriter::WritePushThis() { WriteOp(Op_PushThis); }

void TCodeWriter::WriteSMember(int32_t index, std::string_view name) {
  Record(Op_SMemberValPtr, name);
  WriteOp(Op_SMemberValPtr, static_cast<uint32_t>(index));
}

void TCodeWriter::WriteDMember(std::string_view name) {
  Record(Op_DMemberValPtr, name);
  WriteOp(Op_DMemberValPtr, static_cast<uint32_t>(Intern(name)));
  WriteWord(0);  // inline cache
}

void TCodeWriter::WriteLocal(int32_t n) { WriteOp(Op_LocalValPtr, static_cast<uint32_t>(n)); }
void TCodeWriter::WriteArg(int32_t n) { WriteOp(Op_ArgValPtr, static_cast<uint32_t>(n)); }

void TCodeWriter::WriteDCall(std::string_view name, int32_t count) {
  Record(Op_DCall, name);
  WriteOp(Op_DCall, static_cast<uint32_t>(count));
  WriteWord(static_cast<uint32_t>(Intern(name)));
  WriteWord(0);  // inline cache
}

void TCodeWriter::WriteSCall(int32_t slot, int32_t count, std::string_view name) {
  Record(Op_SCall, name);
  WriteOp(Op_SCall, static_cast<uint32_t>(count));
  WriteWord(static_cast<uint32_t>(slot));
}

// The name must be one SuperTarget can look up again, so a superclass constructor goes by
// "constructor" and a destructor by "destructor".
void TCodeWriter::WriteSuperCall(const TFunction* function, int32_t count, std::string_view name) {
  Record(Op_SuperCall, name);
  WriteOp(Op_SuperCall, static_cast<uint32_t>(count));
  WriteWord(ToRef(function));
}

void TCodeWriter::WriteNativeCall(const TFunction* function, int32_t count, std::string_view name) {
  Record(Op_NativeCall, name);
  WriteOp(Op_NativeCall, static_cast<uint32_t>(count));
  WriteWord(ToRef(function));
}

void TCodeWriter::WriteConstructor(const TResource* cls, int32_t count) {
  // The full name is recorded because Bind resolves it from the root of the resource tree.
  Record(Op_Constructor, cls ? cls->FullName() : std::string());
  WriteOp(Op_Constructor, static_cast<uint32_t>(count));
  WriteWord(ToRef(cls));
}

// Only the first character and whether the token is longer than one are looked at, so "=" assigns
// while "==" compares. A first character without a case falls through to the exception.
void TCodeWriter::WriteOperator(std::string_view token) {
  if (token.empty()) throw ECompileError(Msg("WriteOperator Error"));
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
  throw ECompileError(Msg("WriteOperator Error") + std::string(token));
}

void TCodeWriter::WriteNot() { WriteOp(Op_Not); }
void TCodeWriter::WriteNeg() { WriteOp(Op_Neg); }
void TCodeWriter::WriteDeref() { WriteOp(Op_Deref); }

void TCodeWriter::WriteIs(const TResource* cls) {
  Record(Op_Is, cls ? cls->FullName() : std::string());
  WriteOp(Op_Is, ToRef(cls));
}

// A jump at 40 to a target at 100 has the offset 60, and one at 100 back to 40 has -60, whose bit
// pattern the cast keeps.
void TCodeWriter::WriteJump(int32_t offset) { WriteOp(Op_Jump, static_cast<uint32_t>(offset)); }
void TCodeWriter::WriteJumpZero(int32_t offset) { WriteOp(Op_JumpZero, static_cast<uint32_t>(offset)); }
void TCodeWriter::WriteJumpAnd(int32_t offset) { WriteOp(Op_Jump_And, static_cast<uint32_t>(offset)); }
void TCodeWriter::WriteJumpOr(int32_t offset) { WriteOp(Op_Jump_Or, static_cast<uint32_t>(offset)); }
void TCodeWriter::WriteDoForIn(int32_t offset) { WriteOp(Op_DoForIn, static_cast<uint32_t>(offset)); }
void TCodeWriter::WriteInitForIn() { WriteOp(Op_InitForIn); }
void TCodeWriter::WriteClearForIn() { WriteOp(Op_ClearForIn); }
void TCodeWriter::WriteRet() { WriteOp(Op_Ret); }
void TCodeWriter::WriteHalt() { WriteOp(Op_Halt); }

// The record's offset is where the next instruction will start, so this belongs before the
// statement's code.
void TCodeWriter::WritePoint(int32_t sourceOffset) { Record(Op_Point, std::to_string(sourceOffset)); }

namespace {
// Lead bytes as the constant decoder sees them (0x80 included). UTF-8 has
// none: no byte of a character there is ever a backslash.
bool IsLeadByte(unsigned char b) {
  // These are the Shift-JIS lead ranges; the bytes from 0xA0 to 0xDF between them stand alone.
  return !Utf8Texts() && ((b >= 0x80 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC));
}

char Escaped(char c) {
  switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
  }
  return c;
}
}  // namespace

// Runs two small state machines over the bytes. For a backslash followed by n, the backslash sets
// escape to 2 and adds nothing; the n lowers it to 1, adds a line feed and resets it to 0. Of two
// backslashes the second takes the same path and comes out as one. A lone backslash at the very
// end adds nothing.
std::string DecodeStringConstant(std::string_view body) {
  std::string out;
  int escape = 0;  // 2 on a backslash, 1 on the byte after it
  int dbcs = 0;    // 1 after a lead byte, 2 on its trail byte
  for (char c : body) {
    unsigned char b = static_cast<unsigned char>(c);
    // For the bytes 0x95 0x5C the first sets dbcs to 1 and the second sets it to 2, so the 0x5C is
    // copied and not taken as a backslash. The reset has to come first, so that the byte after a
    // trail byte is judged afresh.
    if (dbcs == 2) dbcs = 0;
    if (dbcs == 0 && IsLeadByte(b))
      dbcs = 1;
    else if (dbcs == 1)
      dbcs = 2;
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
