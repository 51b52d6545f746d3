#include "string_body.h"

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

TStringBody::TStringBody(std::string text)
    : THostObject(kKind), buffer_((CheckLength(text.size()), new TBuffer{std::move(text)})), length_(buffer_->text.size()) {
  ++gStats.strings;
}

TStringBody::TStringBody(TBuffer* buffer, std::size_t length) : THostObject(kKind), buffer_(buffer), length_(length) {
  ++buffer_->users;
  ++gStats.strings;
}

TStringBody::~TStringBody() {
  if (--buffer_->users == 0) delete buffer_;
  --gStats.strings;
}

TStringBody* TStringBody::Appended(std::string_view tail) const {
  CheckLength(length_ + tail.size());
  std::string& shared = buffer_->text;
  if (length_ == shared.size()) {
    // This string ends the buffer: extend it. The tail may lie in the buffer
    // itself, which appending can move.
    bool inside = tail.data() >= shared.data() && tail.data() < shared.data() + shared.size();
    if (inside) {
      std::string copy(tail);
      shared.append(copy);
    } else {
      shared.append(tail);
    }
    return new TStringBody(buffer_, length_ + tail.size());
  }
  std::string text;
  text.reserve(length_ + tail.size());
  text.append(Text());
  text.append(tail);
  return new TStringBody(std::move(text));
}

namespace {
// A new String object whose _body is `body` (taken over).
TScriptObject* WrapBody(TStringBody* body) {
  TScriptObject* o;
  try {
    o = gCore.string->NewInstance();
    // The body's index is known once String is compiled, which NewInstance checked.
    if (gCore.stringBodyField < 0) gCore.stringBodyField = gCore.string->fieldNames.Find(kNameBody);
    if (gCore.stringBodyField < 0 || gCore.stringBodyField >= gCore.string->InstanceFieldCount())
      throw ERuntimeError(gCore.string->name + ": no field _body");
  } catch (...) {
    delete body;
    throw;
  }
  // The new object's _body is vtUnset, nothing to release.
  o->Field(gCore.stringBodyField) = TValue::Native(body);
  return o;
}
}  // namespace

TScriptObject* MakeStringAppended(TScriptObject* left, std::string_view tail) {
  TStringBody* body = HostAs<TStringBody>(left->Field(gCore.stringBodyField));
  return WrapBody(body ? body->Appended(tail) : new TStringBody(std::string(tail)));
}

TScriptObject* MakeString(std::string text) { return WrapBody(new TStringBody(std::move(text))); }

bool IsString(const TScriptObject* o) { return gCore.string && o->Class() == gCore.string; }

std::string_view StringText(TScriptObject* o) {
  static const std::string empty;
  int f = gCore.stringBodyField;
  if (f < 0 || f >= o->Class()->InstanceFieldCount()) return empty;
  TStringBody* body = HostAs<TStringBody>(o->Field(f));
  return body ? body->Text() : std::string_view(empty);
}

TScriptObject* StringOf(const TValue& v) { return v.tag == vtObject && IsString(v.obj()) ? v.obj() : nullptr; }

void NativeFreeBody(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  // The body is checked to be a live string body: a stale or made-up value is ignored.
  delete HostAs<TStringBody>(result[-1]);
}

void SetString(TValue* slot, std::string text) { Assign(*slot, TValue::Object(MakeString(std::move(text)))); }

}  // namespace mevok
