// The low heap: every block that a script value, a code word or a frame record
// can refer to lives in one region mapped below 4 GiB. Values carry 32-bit
// payloads and the stack code stores 32-bit references, so inside this region a
// reference is simply the block's address.
//
// Blocks come zero-filled and are returned with their size. The region also
// keeps a "live host object" bit per 8-byte granule, so that a host reference
// forged from an integer by a script can be checked before it is used.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

#include "runtime_state.h"

namespace mevok {

// Raised by LowAlloc when the region is used up: a script that allocates
// without end is stopped with this message instead of ending the program.
class EScriptHeapFull : public std::bad_alloc {
 public:
  const char* what() const noexcept override {
    return "Out of memory: the game's objects fill the script heap (1536 MB)";
  }
};

void* LowAlloc(std::size_t size);             // zero-filled, 8-byte aligned
void LowFree(void* block, std::size_t size);  // size as passed to LowAlloc

inline uint32_t ToRef(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
template <class T>
inline T* FromRef(uint32_t ref) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(ref));
}

// The region's bounds and mark bits, for the inline marks below, are
// gRuntime.lowHeap (runtime_state.h).

// Live-host-object marks (set by THostObject's constructor, cleared by its
// destructor). Host objects are always low-heap blocks, so the region exists.
inline void MarkHostObject(const void* p, bool live) {
  const char* c = static_cast<const char*>(p);
  if (c < gRuntime.lowHeap.base || c >= gRuntime.lowHeap.top) return;
  std::size_t g = static_cast<std::size_t>(c - gRuntime.lowHeap.base) / 8;
  uint64_t bit = uint64_t(1) << (g & 63);
  if (live)
    gRuntime.lowHeap.liveBits[g >> 6] |= bit;
  else
    gRuntime.lowHeap.liveBits[g >> 6] &= ~bit;
}

__attribute__((always_inline)) inline bool IsMarkedHostObject(uint32_t ref) {
  const char* p = FromRef<const char>(ref);
  if (p < gRuntime.lowHeap.base || p >= gRuntime.lowHeap.top || (ref & 7)) return false;
  std::size_t g = static_cast<std::size_t>(p - gRuntime.lowHeap.base) / 8;
  return (gRuntime.lowHeap.liveBits[g >> 6] >> (g & 63)) & 1;
}

// Base for host classes whose instances must be addressable by a 32-bit reference.
struct TLowHeapObject {
  static void* operator new(std::size_t size) { return LowAlloc(size); }
  static void operator delete(void* p, std::size_t size) { LowFree(p, size); }
};

}  // namespace mevok
