#include "string_body.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "errors.h"
#include "names.h"
#include "class_record.h"
#include "stats.h"

namespace mevok {

namespace {
void CheckLength(std::size_t length) {
  if (length > kMaxStringLength)
    throw ERuntimeError("String too long: the limit is " + std::to_string(kMaxStringLength) + " bytes");
}
}  // namespace

// The text of a key or label shares the block with the header.
static_assert(sizeof(TStringBody) <= 40, "a short string body is one 40-byte block");

namespace {
void* gSpareBody = nullptr;  // a freed body's block, not yet handed out again
}  // namespace

void* TStringBody::operator new(std::size_t size) {
  if (void* p = gSpareBody) {
    gSpareBody = nullptr;
    return p;
  }
  return LowAlloc(size);
}

void TStringBody::operator delete(void* p, std::size_t size) {
  if (!gSpareBody)
    gSpareBody = p;
  else
    LowFree(p, size);
}

TStringBody::TBuffer* TStringBody::NewBuffer(std::size_t capacity) {
  void* p = std::malloc(sizeof(TBuffer) + capacity);
  if (!p) throw std::bad_alloc();
  return new (p) TBuffer{0, 0, static_cast<uint32_t>(capacity)};
}

TStringBody::TStringBody(std::string_view head, std::string_view tail) : THostObject(kKind) {
  std::size_t length = head.size() + tail.size();
  CheckLength(length);
  char* bytes = inline_;
  if (length > kInlineCapacity) {
    buffer_ = NewBuffer(length);
    buffer_->users = 1;
    buffer_->size = static_cast<uint32_t>(length);
    bytes = buffer_->Bytes();
    shared_ = true;
  }
  // Empty views may carry no pointer at all.
  if (!head.empty()) std::memcpy(bytes, head.data(), head.size());
  if (!tail.empty()) std::memcpy(bytes + head.size(), tail.data(), tail.size());
  length_ = static_cast<uint32_t>(length);
  ++gRuntime.stats.strings;
}

TStringBody::TStringBody(TBuffer* buffer, std::size_t length) : THostObject(kKind) {
  buffer_ = buffer;
  shared_ = true;
  length_ = static_cast<uint32_t>(length);
  ++buffer_->users;
  ++gRuntime.stats.strings;
}

TStringBody::~TStringBody() {
  if (shared_ && --buffer_->users == 0) std::free(buffer_);
  --gRuntime.stats.strings;
}

TStringBody* TStringBody::Appended(std::string_view tail) const {
  std::size_t length = length_ + tail.size();
  CheckLength(length);
  if (!shared_ || length_ != buffer_->size) return new TStringBody(Text(), tail);
  if (length > buffer_->capacity) {
    // The buffer is full: the next one leaves room, so that appending again
    // extends it in place.
    TBuffer* grown = NewBuffer(2 * length);
    std::memcpy(grown->Bytes(), buffer_->Bytes(), length_);
    if (!tail.empty()) std::memcpy(grown->Bytes() + length_, tail.data(), tail.size());
    grown->size = static_cast<uint32_t>(length);
    return new TStringBody(grown, length);
  }
  // This string ends the buffer: extend it. The tail may lie in the buffer
  // itself, but only below its end, which stays where it is.
  if (!tail.empty()) std::memcpy(buffer_->Bytes() + length_, tail.data(), tail.size());
  buffer_->size = static_cast<uint32_t>(length);
  return new TStringBody(buffer_, length);
}

namespace {
// A new String object whose _body is `body` (taken over).
TScriptObject* WrapBody(TStringBody* body) {
  TScriptObject* o;
  try {
    o = gRuntime.core.string->NewInstance();
    // The body's index is known once String is compiled, which NewInstance checked.
    if (gRuntime.core.stringBodyField < 0) gRuntime.core.stringBodyField = gRuntime.core.string->fieldNames.Find(kNameBody);
    if (gRuntime.core.stringBodyField < 0 || gRuntime.core.stringBodyField >= gRuntime.core.string->InstanceFieldCount())
      throw ERuntimeError(gRuntime.core.string->name + ": no field _body");
  } catch (...) {
    delete body;
    throw;
  }
  // The new object's _body is vtUnset, nothing to release.
  o->Field(gRuntime.core.stringBodyField) = TValue::Native(body);
  return o;
}
}  // namespace

TScriptObject* MakeStringAppended(TScriptObject* left, std::string_view tail) {
  TStringBody* body = HostAs<TStringBody>(left->Field(gRuntime.core.stringBodyField));
  return WrapBody(body ? body->Appended(tail) : new TStringBody(tail));
}

TScriptObject* MakeString(std::string_view text) { return WrapBody(new TStringBody(text)); }

TScriptObject* MakeString(std::string_view head, std::string_view tail) {
  return WrapBody(new TStringBody(head, tail));
}

void FreeStringBody(const TValue& body) {
  // The body is checked to be a live string body: a stale or made-up value is ignored.
  delete HostAs<TStringBody>(body);
}

void NativeFreeBody(TValue* result, int32_t argc, int32_t) {
  if (argc >= 1) FreeStringBody(result[-1]);
}

void SetString(TValue* slot, std::string_view text) { Assign(*slot, TValue::Object(MakeString(text))); }

}  // namespace mevok
