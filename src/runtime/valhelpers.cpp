/*
 * Gives natives and C modules plain functions to read and write value slots. The readers leave the
 * slot as it is, while the setters replace its content and release an object it held before.
 */
#include "valhelpers.h"

#include <cstring>

#include "convert.h"
#include "hostobject.h"
#include "string_body.h"

using namespace mevok;

extern "C" {

TValue* ValArg(TValue* result, int32_t i) { return result - i; }
TValue* ValSelf(TValue* result) { return result; }
int32_t ValType(const TValue* v) { return v->tag; }
int32_t ValToInt(const TValue* v) { return ToInt(*v); }
float ValToFloat(const TValue* v) { return ToFloat(*v); }
int32_t ValTruth(const TValue* v) { return Truth(*v) ? 1 : 0; }
TScriptObject* ValObject(const TValue* v) { return v->tag == vtObject ? v->obj() : nullptr; }
void* ValNative(const TValue* v) { return v->tag == vtNative ? FromRef<void>(v->ref) : nullptr; }

int32_t ValToText(const TValue* v, char* buffer) {
  std::string text = TextOf(*v);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<int32_t>(text.size());
}

// A null src stores null. A src that is a reference is followed, so dst receives the value
// referred to.
void ValAssign(TValue* dst, const TValue* src) {
  if (src)
    Assign(*dst, *src);
  else
    MoveInto(*dst, TValue::Null());
}

void ValSetNull(TValue* dst) { MoveInto(*dst, TValue::Null()); }

int32_t ValSetInt(TValue* dst, int32_t n) {
  MoveInto(*dst, TValue::Int(n));
  return n;
}

void ValSetFloat(TValue* dst, float x) { MoveInto(*dst, TValue::Float(x)); }

// Assign, not MoveInto, because the slot's copy must be counted: a new object with count 0 leaves
// here with count 1.
void ValSetObject(TValue* dst, TScriptObject* o) { Assign(*dst, TValue::Object(o)); }

void ValSetNative(TValue* dst, void* host) { MoveInto(*dst, TValue::Native(host)); }

void ValSetString(TValue* dst, const char* text) {
  TScriptObject* s = MakeString(text ? text : "");
  Assign(*dst, TValue::Object(s));
}
}
