#include "list_pool.h"

#include <sys/mman.h>

#include <new>

namespace mevok {

void* TListPool::AllocateSlow(std::size_t bytes) {
  if (bytes > kLargestPooled) return ::operator new(bytes);
  StartSlab();
  return Allocate(bytes);
}

namespace {

// Maps kSlabBytes aligned to their size: twice as much is mapped, and the
// unaligned ends are given back.
void* MapAligned(std::size_t bytes) {
  void* raw = mmap(nullptr, 2 * bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto base = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (base + bytes - 1) & ~(bytes - 1);
  if (aligned > base) munmap(raw, aligned - base);
  munmap(reinterpret_cast<void*>(aligned + bytes), base + bytes - aligned);
  // Faulted in page by page: a huge page would be resident whole, and the last
  // slab of a tree is mostly unused (that cost a seventh of a large compile's
  // peak memory, for a sixth of its time).
  return reinterpret_cast<void*>(aligned);
}

}  // namespace

void TListPool::StartSlab() {
  auto* slab = static_cast<TSlab*>(MapAligned(kSlabBytes));
  slab->live = 0;
  Poison(slab + 1, kSlabBytes - sizeof(TSlab));
  TSlab* previous = current_;
  current_ = slab;
  next_ = reinterpret_cast<char*>(slab + 1);
  end_ = reinterpret_cast<char*>(slab) + kSlabBytes;
  // A slab left behind is released by the last free of its blocks.
  if (previous && previous->live == 0) Release(previous);
}

void TListPool::Release(TSlab* slab) {
  Unpoison(slab, kSlabBytes);
  munmap(slab, kSlabBytes);
}

void TListPool::FreeLarge(void* block) { ::operator delete(block); }

void TListPool::Emptied(TSlab* slab) {
  if (slab == current_) {
    next_ = reinterpret_cast<char*>(slab + 1);  // cut from its start again
  } else {
    Release(slab);
  }
}

}  // namespace mevok
