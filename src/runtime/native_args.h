// Typed readers of a native's arguments. Argument i (from 1) is the slot i
// below the native's result slot; each reader converts it the way every native
// does, so a native never spells out a conversion of its own.
#pragma once
#include <cstdint>
#include <string>

#include "convert.h"
#include "hostobject.h"
#include "value.h"

namespace mevok {

inline TValue* NativeArg(TValue* result, int i) { return result - i; }

inline int32_t IntArg(TValue* result, int i) { return ToInt(*NativeArg(result, i)); }
inline float FloatArg(TValue* result, int i) { return ToFloat(*NativeArg(result, i)); }
inline bool FlagArg(TValue* result, int i) { return Truth(*NativeArg(result, i)); }
inline std::string TextArg(TValue* result, int i) { return TextOf(*NativeArg(result, i)); }

// The live host object of type T in argument i, or nullptr. A type with a kind
// of its own must match it exactly; a base class takes any of its kinds.
template <class T>
T* HostArg(TValue* result, int i) {
  if constexpr (requires { T::kKind; })
    return HostAs<T>(*NativeArg(result, i));
  else
    return dynamic_cast<T*>(HostOf(*NativeArg(result, i)));
}

}  // namespace mevok
