// Memory for result lists and their item arrays. A parse makes a few hundred
// thousand small blocks that mostly die together, when the tree is destroyed;
// the general heap spends more time on them than the parser itself. Blocks are
// cut in order from 2 MiB slabs mapped from the system, and a slab is unmapped
// once every block cut from it has been freed; a freed block is not reused
// before that. Slabs use ordinary pages, so a tree costs the memory it
// touches (huge pages saved page faults but made every slab resident whole).
// Blocks above 4 KiB (the item arrays of long repetitions)
// come from the heap. Like the compiler, the pool is for one thread.
#pragma once
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace mevok {

class TListPool {
 public:
  static constexpr std::size_t kSlabBytes = 2 * 1024 * 1024;
  static constexpr std::size_t kLargestPooled = 4 * 1024;
  // Lists and items hold pointers: word alignment is all they need.
  static constexpr std::size_t kAlign = alignof(void*);

  static void* Allocate(std::size_t bytes) {
    if (bytes <= kLargestPooled) {
      bytes = Rounded(bytes);
      if (bytes <= static_cast<std::size_t>(end_ - next_)) {
        void* block = next_;
        next_ += bytes;
        ++current_->live;
        Unpoison(block, bytes);
        return block;
      }
    }
    return AllocateSlow(bytes);
  }

  // `bytes` must be the size the block was allocated with.
  static void Free(void* block, std::size_t bytes) {
    if (!block) return;
    if (bytes > kLargestPooled) return FreeLarge(block);
    Poison(block, Rounded(bytes));
    auto* slab = reinterpret_cast<TSlab*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabBytes - 1));
    if (--slab->live == 0) Emptied(slab);
  }

 private:
  // The head of a slab; its blocks follow. Slabs are aligned to their size, so
  // a block finds its slab by rounding its address down.
  struct alignas(kAlign) TSlab {
    std::size_t live;  // blocks cut from it and not yet freed
  };

  static std::size_t Rounded(std::size_t bytes) { return bytes == 0 ? kAlign : (bytes + kAlign - 1) & ~(kAlign - 1); }
  static void* AllocateSlow(std::size_t bytes);
  static void FreeLarge(void* block);
  static void StartSlab();
  static void Emptied(TSlab* slab);
  static void Release(TSlab* slab);
  // Under AddressSanitizer the bytes no live block owns are poisoned, so a
  // stray access into a slab is caught as it would be on the heap.
  static void Poison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(block, bytes);
#endif
  }
  static void Unpoison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#endif
  }

  static inline TSlab* current_ = nullptr;  // the slab blocks are cut from
  static inline char* next_ = nullptr;      // its first free byte
  static inline char* end_ = nullptr;       // its end
};

}  // namespace mevok
