// TCodeWriter: assembles one code block (a function body or a class body) in a
// growing byte buffer, patches forward jumps in place, and records beside the
// code which instruction refers to which name and where each statement starts.
// Those records are what make stored code re-bindable and run-time errors
// traceable to the source. Depends on the runtime's opcode list and records.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/function.h"
#include "runtime/value.h"

namespace mevok {

class TResource;
class TClassRecord;

class TCodeWriter {
 public:
  static constexpr int32_t kInitialCapacity = 256;

  explicit TCodeWriter(TClassRecord* owner);
  TCodeWriter(const TCodeWriter&) = delete;
  TCodeWriter& operator=(const TCodeWriter&) = delete;

  TClassRecord* Owner() const { return owner_; }
  int32_t Position() const { return position_; }
  int32_t End() const { return end_; }
  int32_t Capacity() const { return static_cast<int32_t>(code_.size()); }
  // Moves back to an earlier position (for patching); always followed by SeekEnd.
  void SeekTo(int32_t position);
  void SeekEnd() { position_ = end_; }

  void WriteByte(uint8_t b);
  void WriteWord(uint32_t w);  // little-endian

  // The code (exactly End() bytes) with its symbol records and owner; the
  // writer is empty afterwards.
  std::unique_ptr<TCodeBlock> Finish();

  void WritePop();
  // Refuses an object constant ("WritePush Error"). An empty name marks a constant.
  void WritePush(const TValue& value, std::string_view name = {});
  void WritePushInt(int32_t n);
  void WritePushFloat(float x);
  void WritePushString(std::string_view text);
  void WritePushThis();
  void WriteSMember(int32_t index, std::string_view name);
  void WriteDMember(std::string_view name);
  void WriteLocal(int32_t n);
  void WriteArg(int32_t n);
  void WriteDCall(std::string_view name, int32_t count);
  void WriteSCall(int32_t slot, int32_t count, std::string_view name);
  void WriteSuperCall(const TFunction* function, int32_t count, std::string_view name);
  void WriteNativeCall(const TFunction* function, int32_t count, std::string_view name);
  void WriteConstructor(const TResource* cls, int32_t count);
  // One operator instruction chosen by the token's first character and length.
  void WriteOperator(std::string_view token);
  void WriteNot();
  void WriteNeg();
  void WriteDeref();
  void WriteIs(const TResource* cls);
  // Offsets are the target minus the offset of the jump instruction itself.
  void WriteJump(int32_t offset);
  void WriteJumpZero(int32_t offset);
  void WriteJumpAnd(int32_t offset);
  void WriteJumpOr(int32_t offset);
  void WriteDoForIn(int32_t offset);
  void WriteInitForIn();
  void WriteClearForIn();
  void WriteRet();
  void WriteHalt();
  // Writes no code: records that the source offset begins at the current position.
  void WritePoint(int32_t sourceOffset);

 private:
  void Record(int32_t op, std::string_view text);
  void WriteOp(int32_t op) { WriteWord(static_cast<uint32_t>(op)); }
  void WriteOp(int32_t op, uint32_t w1) {
    WriteOp(op);
    WriteWord(w1);
  }

  struct TRecord {
    int32_t op;
    int32_t offset;
    std::string text;
  };

  TClassRecord* owner_;
  std::vector<uint8_t> code_;  // size() is the capacity; zero beyond end_
  int32_t position_ = 0;
  int32_t end_ = 0;
  std::vector<TRecord> records_;  // in writing order; grouped by Finish
};

// The bytes a string constant stands for, from the token without its two
// quotes: \n, \r and \t give line feed, carriage return and tab, a backslash
// before any other character gives that character, and the trail byte of a
// double-byte character is never taken as a backslash.
std::string DecodeStringConstant(std::string_view body);

}  // namespace mevok
