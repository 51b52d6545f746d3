// Value helpers: how natives and loadable modules read their arguments and
// write their results. A native gets its result slot (also the receiver slot)
// and the argument count; argument i (from 1) is the slot i below the result.
// These have C linkage because modules written in C call them through the
// module interface.
#pragma once
#include <cstdint>

#include "value.h"

extern "C" {
mevok::TValue* ValArg(mevok::TValue* result, int32_t i);
mevok::TValue* ValSelf(mevok::TValue* result);
int32_t ValType(const mevok::TValue* v);
int32_t ValToInt(const mevok::TValue* v);
float ValToFloat(const mevok::TValue* v);
int32_t ValTruth(const mevok::TValue* v);
mevok::TScriptObject* ValObject(const mevok::TValue* v);
void* ValNative(const mevok::TValue* v);
// Writes the text form and a NUL into buffer; returns the length without the
// NUL. The buffer must be large enough.
int32_t ValToText(const mevok::TValue* v, char* buffer);
void ValAssign(mevok::TValue* dst, const mevok::TValue* src);
void ValSetNull(mevok::TValue* dst);
int32_t ValSetInt(mevok::TValue* dst, int32_t n);
void ValSetFloat(mevok::TValue* dst, float x);
void ValSetObject(mevok::TValue* dst, mevok::TScriptObject* o);
void ValSetNative(mevok::TValue* dst, void* host);
void ValSetString(mevok::TValue* dst, const char* text);
}
