// Script strings: instances of classes.lang.String whose field _body refers to
// a TfString, the host object that owns the bytes (Shift-JIS, never changed in
// place). Every operation that produces text makes a new String object.
#pragma once
#include <string>
#include <string_view>

#include "hostobject.h"
#include "value.h"

namespace mevok {

class TfString : public THostObject {
 public:
  static constexpr THostKind kKind = THostKind::String;
  explicit TfString(std::string text);
  ~TfString() override;
  const char* TypeName() const override { return "TfString"; }

  const std::string text;
};

// A new String object (count 0) holding the text.
TfObject* MakeString(std::string text);

// True when the object's class is classes.lang.String itself.
bool IsString(const TfObject* o);
// The text of a String object (empty when its body is missing).
const std::string& StringText(TfObject* o);
// The String object a value holds, or nullptr.
TfObject* StringOf(const TValue& v);

// Native _free_body of classes.lang.String: frees the body referenced by arg1.
void NativeFreeBody(TValue* result, int32_t argc, int32_t reserved);

}  // namespace mevok
