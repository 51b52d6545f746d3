// The core native library: the host functions behind the `native` declarations
// of classes.lang.Object, classes.lang.String and classes.lang.Array.
//
// Natives follow one convention: (result slot = receiver slot, argument count,
// 0); argument i (from 1) is the slot i below the result slot. A native called
// with fewer arguments than it needs, or one that needs an object receiver and
// has none, leaves the result slot as it is.
//
// Some natives reach subsystems the runtime does not contain (snippet
// evaluation, input, sound, resource wrappers). They go through the hooks
// below, which stay empty until the host sets them; every native has a plain
// behaviour for an empty hook.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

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

// Runs a snippet of script text at once (set by the compiler). _n_split builds
// its Array through it; empty: the Array is made directly.
extern std::function<void(const std::string& code)> gEvalSnippetHook;

// Key state for getkey (set by the input devices): whether the key with the
// virtual-key code vk (0-255) is down at this moment. Empty: no key is down.
extern std::function<bool(int vk)> gKeyDownHook;
// Whether the player is the active application; getkey reads 0 otherwise.
// Empty: active.
extern std::function<bool()> gAppActiveHook;
// Whether the page runs in design mode, where every getkey call polls the key
// again. Empty: run mode.
extern std::function<bool()> gDesignModeHook;

// Mixes pending sound into the audio ring (_n_refresh). Empty: nothing.
extern std::function<void()> gSoundRefreshHook;

// The cell holding the script object that stands for a resource, creating the
// wrapper on first use (_n_getResource). Empty: the resource's ScriptObj as it is.
extern std::function<TValue*(TResource* resource)> gScriptObjectHook;

// The millisecond counter of getTime. Empty: the monotonic system clock.
extern std::function<int32_t()> gMillisecondsHook;

// State of the random generator (rnd, _n_randomize).
constexpr uint32_t kRandomSeed = 123459876;
extern uint32_t gRandomState;

}  // namespace mevok
