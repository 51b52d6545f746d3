// Script strings: instances of classes.lang.String whose field _body refers to
// a TStringBody, the host object that owns the bytes (Shift-JIS, never changed in
// place). Every operation that produces text makes a new String object.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "class_record.h"
#include "convert.h"
#include "hostobject.h"
#include "value.h"

namespace mevok {

// The longest string a script can make; a longer one stops the process with
// "String too long: the limit is 268435456 bytes" before it is built.
constexpr std::size_t kMaxStringLength = std::size_t(1) << 28;

// A short text (keys, labels, numbers) lives inside the body itself, so making
// it costs one block. A longer one lives in a buffer that later strings may
// share: appending to the string that ends the buffer extends the buffer in
// place, so a loop of s = s + t costs the new bytes only. A string's own bytes
// never change.
class TStringBody final : public THostObject {
 public:
  static constexpr THostKind kKind = THostKind::String;
  static constexpr std::size_t kInlineCapacity = 24;

  explicit TStringBody(std::string_view text) : TStringBody(text, {}) {}
  // The text head followed by tail, built in place.
  TStringBody(std::string_view head, std::string_view tail);
  ~TStringBody() override;
  const char* TypeName() const override { return "TfString"; }
  // Strings are mostly dropped and made in turn: the last block freed is kept
  // for the next body.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

  std::string_view Text() const { return {shared_ ? buffer_->Bytes() : inline_, length_}; }
  // A new body holding this text followed by tail.
  TStringBody* Appended(std::string_view tail) const;

 private:
  // Shared by the bodies that are prefixes of it; counted without atomics,
  // as all script values live on the main thread. The bytes follow the header.
  struct TBuffer {
    int32_t users;
    uint32_t size;
    uint32_t capacity;
    char* Bytes() { return reinterpret_cast<char*>(this + 1); }
  };
  static TBuffer* NewBuffer(std::size_t capacity);
  TStringBody(TBuffer* buffer, std::size_t length);

  bool shared_ = false;  // the text is in buffer_, else in inline_
  uint32_t length_ = 0;
  union {
    TBuffer* buffer_;
    char inline_[kInlineCapacity];
  };
};

// A new String object (count 0) holding the text.
TScriptObject* MakeString(std::string_view text);
// A new String object (count 0) holding head followed by tail.
TScriptObject* MakeString(std::string_view head, std::string_view tail);
// Stores a new String holding `text` in the slot (a native's result slot).
void SetString(TValue* slot, std::string_view text);
// A new String object (count 0) holding the text of `left` (a String) and tail.
TScriptObject* MakeStringAppended(TScriptObject* left, std::string_view tail);

// True when the object's class is classes.lang.String itself.
inline bool IsString(const TScriptObject* o) { return gRuntime.core.string && o->Class() == gRuntime.core.string; }
// The text of a String object (empty when its body is missing). Inline: hash
// lookups and string building read texts more than anything else does.
inline std::string_view StringText(TScriptObject* o) {
  int f = gRuntime.core.stringBodyField;
  if (f < 0 || f >= o->Class()->InstanceFieldCount()) return {};
  TStringBody* body = HostAs<TStringBody>(o->Field(f));
  return body ? body->Text() : std::string_view();
}
// The String object a value holds, or nullptr.
inline TScriptObject* StringOf(const TValue& v) { return v.tag == vtObject && IsString(v.obj()) ? v.obj() : nullptr; }

// The text form of a value for building a string: a String's own bytes and
// a number's digits are read in place, anything else is made as TextOf does.
// The view lives as long as this and the value.
class TTextOf {
 public:
  explicit TTextOf(const TValue& v) {
    if (TScriptObject* s = StringOf(v))
      text_ = StringText(s);
    else if (v.tag == vtInt)
      text_ = number_.emplace(v.i).View();
    else if (v.tag == vtFloat)
      text_ = number_.emplace(v.f).View();
    else
      text_ = made_.emplace(TextOf(v));
  }
  std::string_view View() const { return text_; }

 private:
  std::string_view text_;
  std::optional<TNumberText> number_;
  std::optional<std::string> made_;
};

// Frees the string body the value refers to; anything else is left alone.
void FreeStringBody(const TValue& body);
// Native _free_body of classes.lang.String: frees the body referenced by arg1.
void NativeFreeBody(TValue* result, int32_t argc, int32_t reserved);

}  // namespace mevok
