// The core native library: the host functions behind the `native` declarations
// of classes.lang.Object, classes.lang.String and classes.lang.Array.
//
// Natives follow one convention: (result slot = receiver slot, argument count,
// 0); argument i (from 1) is the slot i below the result slot. A native called
// with fewer arguments than it needs, or one that needs an object receiver and
// has none, leaves the result slot as it is.
//
// Some natives reach subsystems the runtime does not contain (snippet
// evaluation, input, sound, resource wrappers). They go through the host
// services record (host_services.h), whose members stay empty until the host
// sets them; every native has a plain behaviour for an empty member.
#pragma once
#include <cstdint>
#include <string>

#include "host_services.h"
#include "value.h"

namespace mevok {

class TClassRecord;
class TResource;

// Argument i (from 1) of a native: the slot i below its result slot.
inline TValue* NativeArg(TValue* result, int i) { return result - i; }

// Each registers every native of its table on the class's native declarations.
void BindObjectNatives(TClassRecord* objectClass);  // includes BindMathNatives
void BindStringNatives(TClassRecord* stringClass);
void BindArrayNatives(TClassRecord* arrayClass);
// The mathematical and conversion natives of classes.lang.Object.
void BindMathNatives(TClassRecord* objectClass);

// State of the random generator (rnd, _n_randomize).
constexpr uint32_t kRandomSeed = 123459876;
extern uint32_t gRandomState;

}  // namespace mevok
