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
#include "native_args.h"
#include "native_table.h"
#include "runtime_state.h"
#include "value.h"

namespace mevok {

class TClassRecord;
class TResource;


// The runtime's binding tables (native_table.h), one per script class and file:
extern const TNativeTable kObjectNatives;           // object_natives.cpp
extern const TNativeTable kObjectMathNatives;       // math_natives.cpp: Object's mathematics
extern const TNativeTable kStringNatives;           // string_natives.cpp
extern const TNativeTable kArrayNatives;            // array_natives.cpp
extern const TNativeTable kProcessNatives;          // process_natives.cpp
extern const TNativeTable kAbstractHashTableNatives;  // hashtable_natives.cpp
extern const TNativeTable kHashTableNatives;
extern const TNativeTable kLightHashTableNatives;

// The random generator's state is gRuntime.randomState (runtime_state.h).

}  // namespace mevok
