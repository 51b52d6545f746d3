#include "list_pool.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace mevok {

namespace {

constexpr std::size_t kSlabBytes = 64 * 1024;
constexpr std::size_t kLargestPooled = 4 * 1024;
constexpr std::size_t kAlign = alignof(std::max_align_t);

// The head of a slab; its blocks follow. Slabs are aligned to their size, so a
// block finds its slab by rounding its address down.
struct alignas(kAlign) TSlab {
  std::size_t live;  // blocks cut from it and not yet freed
};

TSlab* g_current = nullptr;  // the slab blocks are cut from
std::size_t g_used = 0;      // bytes of it in use, the head included

// Under AddressSanitizer the bytes no live block owns are poisoned, so a stray
// access into a slab is caught as it would be on the heap.
void Poison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_POISON_MEMORY_REGION(p, n);
#endif
}

void Unpoison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_UNPOISON_MEMORY_REGION(p, n);
#endif
}

std::size_t Rounded(std::size_t bytes) { return bytes == 0 ? kAlign : (bytes + kAlign - 1) & ~(kAlign - 1); }

TSlab* SlabOf(void* block) {
  return reinterpret_cast<TSlab*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabBytes - 1));
}

void ReleaseSlab(TSlab* slab) {
  Unpoison(slab, kSlabBytes);
  std::free(slab);
}

void StartSlab() {
  auto* slab = static_cast<TSlab*>(std::aligned_alloc(kSlabBytes, kSlabBytes));
  if (!slab) throw std::bad_alloc();
  slab->live = 0;
  Poison(slab + 1, kSlabBytes - sizeof(TSlab));
  TSlab* previous = g_current;
  g_current = slab;
  g_used = sizeof(TSlab);
  // A slab left behind is released by the last free of its blocks.
  if (previous && previous->live == 0) ReleaseSlab(previous);
}

}  // namespace

void* ListPoolAllocate(std::size_t bytes) {
  if (bytes > kLargestPooled) return ::operator new(bytes);
  bytes = Rounded(bytes);
  if (!g_current || g_used + bytes > kSlabBytes) StartSlab();
  void* block = reinterpret_cast<char*>(g_current) + g_used;
  g_used += bytes;
  ++g_current->live;
  Unpoison(block, bytes);
  return block;
}

void ListPoolFree(void* block, std::size_t bytes) {
  if (!block) return;
  if (bytes > kLargestPooled) {
    ::operator delete(block, bytes);
    return;
  }
  Poison(block, Rounded(bytes));
  TSlab* slab = SlabOf(block);
  if (--slab->live > 0) return;
  if (slab == g_current) {
    g_used = sizeof(TSlab);  // empty again: cut from its start
  } else {
    ReleaseSlab(slab);
  }
}

}  // namespace mevok
