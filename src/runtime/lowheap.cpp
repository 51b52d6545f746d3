#include "lowheap.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// gcc names an AddressSanitizer build with a macro, clang with a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define MEVOK_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MEVOK_LEAK_CHECKED 1
#endif
#endif
#if MEVOK_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace mevok {

namespace {

// The region sits inside the first 2 GiB so that it also fits the part of the
// address space that AddressSanitizer leaves to programs ("low memory").
constexpr uintptr_t kRegionHint = 0x10000000;
constexpr std::size_t kRegionSize = std::size_t(1536) << 20;
constexpr std::size_t kGranule = 8;

// Size classes: multiples of 8 up to 512 bytes, then powers of two.
constexpr std::size_t kSmallLimit = 512;
constexpr int kSmallClasses = kSmallLimit / kGranule;  // class i holds 8*(i+1) bytes
constexpr int kLargeClasses = 32;

struct FreeBlock {
  FreeBlock* next;
};

struct Region;
Region& R();

struct Region {
  char* base = nullptr;
  char* top = nullptr;  // bump pointer
  char* end = nullptr;
  uint64_t* liveBits = nullptr;  // one bit per granule
  FreeBlock* small[kSmallClasses] = {};
  FreeBlock* large[kLargeClasses] = {};

  Region() {
    void* p = mmap(reinterpret_cast<void*>(kRegionHint), kRegionSize, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
#ifdef MAP_32BIT
    if (p == MAP_FAILED)
      p = mmap(nullptr, kRegionSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_32BIT,
               -1, 0);
#endif
    // In 64 bits: 4 GiB does not fit the 32-bit uintptr_t of the web build.
    if (p == MAP_FAILED || uint64_t{reinterpret_cast<uintptr_t>(p)} + kRegionSize > (uint64_t{1} << 32)) {
      std::fputs("mevok: cannot reserve the script heap below 4 GiB\n", stderr);
      std::abort();
    }
    base = static_cast<char*>(p);
    // Block 0 of the region is never handed out, so no reference is 0.
    top = base + 64;
    end = base + kRegionSize;
    std::size_t bitBytes = kRegionSize / kGranule / 8;
    void* bits = mmap(nullptr, bitBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (bits == MAP_FAILED) {
      std::fputs("mevok: cannot reserve the script heap's object map\n", stderr);
      std::abort();
    }
    liveBits = static_cast<uint64_t*>(bits);
    gRuntime.lowHeap.base = base;
    gRuntime.lowHeap.top = top;
    gRuntime.lowHeap.liveBits = liveBits;
  }

  // The leak checker does not know this region; host memory referenced only
  // from low-heap objects (class records, resources) would look leaked. The
  // used part is registered a megabyte at a time as it grows, so that checks
  // while the program runs (the fuzzers' after every input) see it too.
  char* scanned = nullptr;
  void ScanUpTo(char* used) {
#if MEVOK_LEAK_CHECKED
    constexpr std::size_t kStep = std::size_t(1) << 20;
    if (!scanned) scanned = base;
    while (scanned < used) {
      std::size_t step = std::min<std::size_t>(kStep, static_cast<std::size_t>(end - scanned));
      __lsan_register_root_region(scanned, step);
      scanned += step;
    }
#endif
  }
};

Region& R() {
  static Region region;  // NOLINT: lives to the end of the program
  return region;
}

int LargeClass(std::size_t size, std::size_t* rounded) {
  std::size_t s = kSmallLimit * 2;
  int c = 0;
  while (s < size) {
    s <<= 1;
    ++c;
  }
  *rounded = s;
  return c;
}

// The free list for blocks of `size` bytes, and the size they are rounded to.
FreeBlock** FreeListFor(Region& r, std::size_t size, std::size_t* rounded) {
  if (size == 0) size = kGranule;
  if (size <= kSmallLimit) {
    *rounded = (size + kGranule - 1) & ~(kGranule - 1);
    return &r.small[*rounded / kGranule - 1];
  }
  return &r.large[LargeClass(size, rounded)];
}

}  // namespace

void* LowAlloc(std::size_t size) {
  Region& r = R();
  std::size_t rounded;
  FreeBlock** list = FreeListFor(r, size, &rounded);
  void* block;
  if (*list) {
    FreeBlock* b = *list;
    *list = b->next;
    block = b;
    std::memset(block, 0, rounded);
  } else {
    if (static_cast<std::size_t>(r.end - r.top) < rounded) throw EScriptHeapFull();
    block = r.top;  // fresh pages of an anonymous mapping are already zero
    r.top += rounded;
    gRuntime.lowHeap.top = r.top;
#if MEVOK_LEAK_CHECKED
    if (r.top > r.scanned) r.ScanUpTo(r.top);
#endif
  }
  return block;
}

void LowFree(void* block, std::size_t size) {
  if (!block) return;
  Region& r = R();
  std::size_t rounded;
  FreeBlock** list = FreeListFor(r, size, &rounded);
  // Give the pages of big blocks back to the system; they read as zero again.
  if (rounded >= (std::size_t(64) << 10)) madvise(block, rounded, MADV_DONTNEED);
  auto* b = static_cast<FreeBlock*>(block);
  b->next = *list;
  *list = b;
}

}  // namespace mevok
