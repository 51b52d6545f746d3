// Compiled code records and the function objects that make up method tables.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lowheap.h"
#include "value.h"

namespace mevok {

class TClassRecord;

// A group of instructions that refer to one name (binding re-resolves them).
struct TCodeSymbol {
  int32_t op;
  std::string text;
  std::vector<int32_t> offsets;
};

// Where a source position begins in the code: source offset (decimal text) and code offset.
struct TPointEntry {
  std::string text;
  int32_t offset;
};

// One compiled code block with its symbol information. The code words live in
// the low heap because frames and the interpreter address them with 32 bits.
class TCodeBlock {
 public:
  TCodeBlock(const void* code, int32_t length);
  ~TCodeBlock();
  TCodeBlock(const TCodeBlock&) = delete;
  TCodeBlock& operator=(const TCodeBlock&) = delete;

  std::vector<TCodeSymbol> symbols;
  std::vector<TPointEntry> points;
  TClassRecord* owner = nullptr;

  uint32_t* Code() const { return code_; }
  const uint8_t* Start() const { return reinterpret_cast<const uint8_t*>(code_); }
  int32_t Length() const { return length_; }

  // Records a name reference, or a source position for op 47.
  void AddSymbol(int32_t op, int32_t offset, const std::string& text);
  // The source offset text of the last point whose code address lies strictly
  // below `address`; false when there is none.
  bool PointBefore(const uint8_t* address, std::string* text) const;
  // "<owner full name>,<offset>" or "none".
  std::string PositionOf(const uint8_t* address) const;

 private:
  uint32_t* code_;
  int32_t length_;
};

enum class TFunctionKind : uint8_t { Native, Normal, Constructor, Destructor };

class TFunction : public TLowHeapObject {
 public:
  TFunction(TClassRecord* owner, int32_t nameId, TFunctionKind kind);
  virtual ~TFunction();
  TFunction(const TFunction&) = delete;
  TFunction& operator=(const TFunction&) = delete;

  TClassRecord* owner;
  int32_t useCount = 0;
  int32_t nameId;
  const TFunctionKind kind;
  // Set once a script function is known to take a frame on every call (it
  // is no forwarder): a call then has this one flag to test.
  bool framedCall = false;

  const std::string& GetName() const;
  const char* KindName() const;
  bool IsScript() const { return kind != TFunctionKind::Native; }
};

// What a leaf native does to the element list or hash table in its first
// argument, so that a forwarder to it can do the same in place (TryForward);
// None for the rest.
enum class TStorageAccess : uint8_t { None, ListGet, ListSet, ListAdd, ListSize, TableGet, TablePut, TableRemove };

// The shape of a method whose body only hands its receiver's field and its
// arguments to a native and returns (what the kernel's Array methods are):
//   PushThis; PushThis_SMemberValPtr_Deref f; ArgValPtr_Deref k (0-3 times);
//   NativeCall; Ret    or    ...; NativeCall; Pop; ArgValPtr_Deref k; Ret
// Calls of such a method to a leaf native run without a frame (see the
// interpreter). The operand words are read at every call: binding may change them.
struct TForwarder {
  enum TState : uint8_t { Unknown, None, Ready };
  static constexpr int kMaxArgs = 3;
  TState state = Unknown;
  uint8_t argCount = 0;      // method arguments handed on (the native gets one more)
  uint8_t steps = 0;         // instructions of the body
  bool returnsArg = false;   // returns argument *returnArgWord, not the native's result
  const uint32_t* fieldWord = nullptr;
  const uint32_t* argWords[kMaxArgs] = {};
  const uint32_t* nativeWord = nullptr;
  const uint32_t* returnArgWord = nullptr;
  // The in-place access of the native found at detection, when its argument
  // shape fits it (None otherwise), and that native's reference: a call
  // whose native word still holds it goes straight to the storage.
  TStorageAccess access = TStorageAccess::None;
  uint32_t accessNative = 0;
};

class TNormalFunction : public TFunction {
 public:
  TNormalFunction(TClassRecord* owner, int32_t nameId, TFunctionKind kind = TFunctionKind::Normal)
      : TFunction(owner, nameId, kind) {}

 private:
  // What a call reads to enter the function, beside the flags it tests.
  const uint8_t* codeStart_ = nullptr;
  int32_t localCount_ = 0;

 public:

  std::vector<std::string> argNames;
  std::vector<std::string> localNames;
  // Set once a call has assigned to an argument its caller did not pass.
  bool lostArgumentNoted = false;

  void SetCode(std::unique_ptr<TCodeBlock> code);
  TCodeBlock* Code() const { return code_.get(); }
  // Locals of every frame (the local-name list's length, fixed by SetLocals/SetCode).
  int32_t LocalCount() const { return localCount_; }
  const uint8_t* CodeStart() const { return codeStart_; }
  void SyncLocalCount() {
    localCount_ = static_cast<int32_t>(localNames.size());
    forwarder = TForwarder();  // its words may point into the old code
    framedCall = false;
  }
  // Recognised on the first call (code is bound by then).
  TForwarder forwarder;
  const TForwarder& Forwarder() {
    if (forwarder.state == TForwarder::Unknown) {
      DetectForwarder();
      framedCall = forwarder.state == TForwarder::None;
    }
    return forwarder;
  }

  int ArgIndex(const std::string& name) const;
  int LocalIndex(const std::string& name) const;

 private:
  void DetectForwarder();
  std::unique_ptr<TCodeBlock> code_;
};

class TConstructor : public TNormalFunction {
 public:
  TConstructor(TClassRecord* owner, int32_t nameId) : TNormalFunction(owner, nameId, TFunctionKind::Constructor) {}
};

class TDestructor : public TNormalFunction {
 public:
  TDestructor(TClassRecord* owner, int32_t nameId) : TNormalFunction(owner, nameId, TFunctionKind::Destructor) {}
};

// A native's entry point: (result slot = receiver slot, argument count, 0).
// Argument i (from 1) is the slot i below the result slot.
using TNativeEntry = void (*)(TValue* result, int32_t argc, int32_t reserved);

// The access of Array's natives (array_natives.cpp) and of the hash tables'
// (hashtable_natives.cpp); None for any other entry.
TStorageAccess ListAccessOf(TNativeEntry entry);
TStorageAccess TableAccessOf(TNativeEntry entry);
inline TStorageAccess StorageAccessOf(TNativeEntry entry) {
  TStorageAccess list = ListAccessOf(entry);
  return list != TStorageAccess::None ? list : TableAccessOf(entry);
}

class TNativeFunction : public TFunction {
 public:
  TNativeFunction(TClassRecord* owner, int32_t nameId);
  TNativeEntry entry;
  TStorageAccess access = TStorageAccess::None;  // set with entry, for leaves
  // A leaf never runs script code, warns, suspends or halts its process, nor
  // touches the stack beyond its result and arguments, and when it throws it
  // has changed nothing: calling it again gives the same error.
  bool leaf = false;
};

// The error of running a native as if it were script code (as a method call
// or a process's function).
[[noreturn]] void CannotInvoke(const TFunction* f);

// The entry of a native that was declared but never bound.
void NativeNotImplemented(TValue* result, int32_t argc, int32_t reserved);

}  // namespace mevok
