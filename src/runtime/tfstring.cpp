#include "tfstring.h"

#include "errors.h"
#include "names.h"
#include "rtti.h"
#include "stats.h"

namespace mevok {

TfString::TfString(std::string text) : THostObject(kKind), text(std::move(text)) { ++gStats.strings; }
TfString::~TfString() { --gStats.strings; }

TfObject* MakeString(std::string text) {
  TfObject* o = gCore.string->NewInstance();
  // The body's index is known once String is compiled, which NewInstance checked.
  if (gCore.stringBodyField < 0) gCore.stringBodyField = gCore.string->fieldNames.Find(kNameBody);
  if (gCore.stringBodyField < 0 || gCore.stringBodyField >= gCore.string->InstanceFieldCount())
    throw ERuntimeError(gCore.string->Name + ": no field _body");
  // The new object's _body is vtUnset, nothing to release.
  o->Field(gCore.stringBodyField) = TValue::Native(new TfString(std::move(text)));
  return o;
}

bool IsString(const TfObject* o) { return gCore.string && o->Class() == gCore.string; }

const std::string& StringText(TfObject* o) {
  static const std::string empty;
  int f = gCore.stringBodyField;
  if (f < 0 || f >= o->Class()->InstanceFieldCount()) return empty;
  TfString* body = HostAs<TfString>(o->Field(f));
  return body ? body->text : empty;
}

TfObject* StringOf(const TValue& v) { return v.tag == vtObject && IsString(v.obj()) ? v.obj() : nullptr; }

void NativeFreeBody(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  // The body is checked to be a live string body: a stale or made-up value is ignored.
  delete HostAs<TfString>(result[-1]);
}

}  // namespace mevok
