// The function each call site entered last. A call that finds its site here
// sets up the callee's frame from the remembered function while the check
// that the receiver's class still holds that function runs beside it: the
// frame's address, its code and its first instruction then wait for one
// load instead of the walk receiver, class, method table, function.
#pragma once
#include <cstdint>

namespace mevok {

class TNormalFunction;

class TCallSiteCache {
 public:
  // A few hundred hot call sites fit; two sites that share an entry only
  // take the full lookup more often.
  static constexpr uint32_t kEntries = 512;

  // The function remembered for the call at `site`, or nullptr when the entry
  // is another site's. Whatever it returns still has to be checked against
  // the receiver: the code at `site` may have been replaced since.
  TNormalFunction* At(const uint8_t* site) const {
    uint64_t entry = entries_[Index(site)];
    if (static_cast<uint32_t>(entry) != Ref(site)) return nullptr;
    return reinterpret_cast<TNormalFunction*>(static_cast<uintptr_t>(entry >> 32));
  }
  void Remember(const uint8_t* site, const TNormalFunction* f) {
    entries_[Index(site)] = static_cast<uint64_t>(Ref(f)) << 32 | Ref(site);
  }

 private:
  // Code and functions live in the low heap, where an address is its 32-bit
  // reference (lowheap.h, which cannot be included here: it needs the
  // runtime's state record, which holds this cache).
  static uint32_t Ref(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
  // Instructions start on 4-byte boundaries.
  static uint32_t Index(const uint8_t* site) { return (Ref(site) >> 2) % kEntries; }
  // Site reference in the low half, function reference in the high half: one load reads both.
  uint64_t entries_[kEntries] = {};
};

}  // namespace mevok
