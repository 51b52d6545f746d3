// A small assembler for hand-built code blocks: opcodes and operands in, a
// bound code block out. Tests of the runtime use it in place of the compiler,
// and the compiler's tests use it to spell out expected instruction sequences.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/function.h"
#include "runtime/opcodes.h"
#include "runtime/value.h"

namespace mevok::test {

class TAsm {
 public:
  struct Label {
    int id;
  };

  // Any instruction with its operand words as given.
  TAsm& Op(TOpcode op, std::initializer_list<uint32_t> operands = {}) {
    Mark();
    words_.push_back(static_cast<uint32_t>(op));
    for (uint32_t w : operands) words_.push_back(w);
    return *this;
  }
  TAsm& Push(const TValue& v) { return Op(Op_Push, {v.tag, v.ref}); }
  TAsm& PushInt(int32_t n) { return Push(TValue::Int(n)); }
  TAsm& PushFloat(float x) { return Push(TValue::Float(x)); }
  TAsm& PushNull() { return Push(TValue::Null()); }
  TAsm& PushString(const std::string& text) {
    Mark();
    int32_t len = PushStringLength(static_cast<int32_t>(text.size())) - 8;
    words_.push_back(Op_PushString);
    words_.push_back(static_cast<uint32_t>(len));
    std::vector<uint32_t> body(len / 4, 0);
    std::memcpy(body.data(), text.data(), text.size());
    words_.insert(words_.end(), body.begin(), body.end());
    return *this;
  }
  // A global read: Op_Push_Deref bound to the cell.
  TAsm& PushGlobal(TValue* cell) {
    return Op(Op_Push_Deref, {vtRef, ToRef(cell), kLeftoverDeref});
  }
  TAsm& GlobalRef(TValue* cell) { return Push(TValue::Ref(cell)); }
  TAsm& Local(int i) { return Op(Op_LocalValPtr, {static_cast<uint32_t>(i)}); }
  TAsm& LocalValue(int i) { return Op(Op_LocalValPtr_Deref, {static_cast<uint32_t>(i), kLeftoverDeref}); }
  TAsm& Arg(int i) { return Op(Op_ArgValPtr, {static_cast<uint32_t>(i)}); }
  TAsm& ArgValue(int i) { return Op(Op_ArgValPtr_Deref, {static_cast<uint32_t>(i), kLeftoverDeref}); }
  TAsm& OwnField(int i) { return Op(Op_PushThis_SMemberValPtr, {kLeftoverSMember, static_cast<uint32_t>(i)}); }
  TAsm& OwnFieldValue(int i) {
    return Op(Op_PushThis_SMemberValPtr_Deref, {kLeftoverSMember, static_cast<uint32_t>(i), kLeftoverDeref});
  }
  TAsm& Member(int32_t nameId) { return Op(Op_DMemberValPtr, {static_cast<uint32_t>(nameId), 0}); }
  TAsm& MemberValue(int32_t nameId) {
    return Op(Op_DMemberValPtr_Deref, {static_cast<uint32_t>(nameId), 0, kLeftoverDeref});
  }
  TAsm& DCall(int argc, int32_t nameId) {
    return Op(Op_DCall, {static_cast<uint32_t>(argc), static_cast<uint32_t>(nameId), 0});
  }
  TAsm& SCall(int argc, int slot) { return Op(Op_SCall, {static_cast<uint32_t>(argc), static_cast<uint32_t>(slot)}); }
  TAsm& SuperCall(int argc, TFunction* f) { return Op(Op_SuperCall, {static_cast<uint32_t>(argc), ToRef(f)}); }
  TAsm& NativeCall(int argc, TFunction* f) { return Op(Op_NativeCall, {static_cast<uint32_t>(argc), ToRef(f)}); }
  TAsm& New(int argc, const void* cls) { return Op(Op_Constructor, {static_cast<uint32_t>(argc), ToRef(cls)}); }

  Label NewLabel() {
    labels_.push_back(-1);
    return {static_cast<int>(labels_.size()) - 1};
  }
  TAsm& Bind(Label l) {
    labels_[l.id] = Here();
    return *this;
  }
  // A jump (or Op_DoForIn) to a label, resolved at Build.
  TAsm& Jump(TOpcode op, Label l) {
    Mark();
    fixups_.push_back({static_cast<int>(words_.size()) + 1, Here(), l.id});
    words_.push_back(op);
    words_.push_back(0);
    return *this;
  }

  int32_t Here() const { return static_cast<int32_t>(words_.size() * 4); }
  // Byte offsets at which each instruction starts.
  const std::vector<int32_t>& Starts() const { return starts_; }

  // Records a source position at the current code offset.
  TAsm& Point(const std::string& sourceOffset) {
    points_.push_back({sourceOffset, Here()});
    return *this;
  }

  std::unique_ptr<TCodeBlock> Build(TClassRecord* owner = nullptr) {
    for (const auto& f : fixups_) words_[f.word] = static_cast<uint32_t>(labels_[f.label] - f.at);
    auto info = std::make_unique<TCodeBlock>(words_.data(), Here());
    info->owner = owner;
    info->points = points_;
    return info;
  }

 private:
  void Mark() { starts_.push_back(Here()); }
  struct Fixup {
    int word;
    int32_t at;
    int label;
  };
  std::vector<uint32_t> words_;
  std::vector<int32_t> starts_;
  std::vector<int32_t> labels_;
  std::vector<Fixup> fixups_;
  std::vector<TPointEntry> points_;
};

}  // namespace mevok::test
