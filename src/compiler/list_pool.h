// Memory for result lists and their item arrays. A parse makes a few hundred
// thousand small blocks that mostly die together, when the tree is destroyed;
// the general heap spends more time on them than the parser itself. Blocks are
// cut in order from 64 KiB slabs, and a slab goes back to the heap once every
// block cut from it has been freed; a freed block is not reused before that.
// Blocks above 4 KiB (the item arrays of long repetitions) come from the heap.
// Like the compiler, the pool is for one thread.
#pragma once
#include <cstddef>

namespace mevok {

void* ListPoolAllocate(std::size_t bytes);
// `bytes` must be the size the block was allocated with.
void ListPoolFree(void* block, std::size_t bytes);

// The pool as a standard allocator, for containers inside result lists.
template <class T>
struct TListPoolAllocator {
  using value_type = T;

  TListPoolAllocator() = default;
  template <class U>
  TListPoolAllocator(const TListPoolAllocator<U>&) {}

  T* allocate(std::size_t n) { return static_cast<T*>(ListPoolAllocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { ListPoolFree(p, n * sizeof(T)); }

  friend bool operator==(const TListPoolAllocator&, const TListPoolAllocator&) { return true; }
};

}  // namespace mevok
