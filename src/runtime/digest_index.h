// TDigestIndex: finds items by a 64-bit digest in expected constant time.
// Several items may share a digest (the caller tells them apart), so it is a
// multimap: open addressing with linear probing, at most half full, and
// deletion by shifting the probe run back (no tombstones).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mevok {

// Spreads the bits of a combined key over the whole word (splitmix64's finish).
inline uint64_t MixDigest(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

template <class Item>
class TDigestIndex {
 public:
  void Insert(uint64_t digest, Item* item) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    Place(digest, item);
    ++count_;
  }

  void Erase(uint64_t digest, Item* item) {
    if (slots_.empty()) return;
    std::size_t i = Home(digest);
    while (slots_[i].item && !(slots_[i].item == item && slots_[i].digest == digest)) i = Next(i);
    if (!slots_[i].item) return;
    // Shift back every later item of the run that may live at i.
    for (std::size_t j = Next(i); slots_[j].item; j = Next(j)) {
      std::size_t home = Home(slots_[j].digest);
      bool movable = i <= j ? (home <= i || home > j) : (home <= i && home > j);
      if (movable) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i] = {};
    --count_;
  }

  // fn(item) for every item stored under the digest.
  template <class Fn>
  void ForEach(uint64_t digest, Fn&& fn) const {
    if (slots_.empty()) return;
    for (std::size_t i = Home(digest); slots_[i].item; i = Next(i))
      if (slots_[i].digest == digest) fn(slots_[i].item);
  }

 private:
  struct Slot {
    uint64_t digest = 0;
    Item* item = nullptr;
  };
  std::size_t Home(uint64_t digest) const { return static_cast<std::size_t>(digest) & (slots_.size() - 1); }
  std::size_t Next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }
  void Place(uint64_t digest, Item* item) {
    std::size_t i = Home(digest);
    while (slots_[i].item) i = Next(i);
    slots_[i] = {digest, item};
  }
  void Grow() {
    std::vector<Slot> old(slots_.empty() ? 16 : 2 * slots_.size());
    old.swap(slots_);
    for (const Slot& s : old)
      if (s.item) Place(s.digest, s.item);
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace mevok
