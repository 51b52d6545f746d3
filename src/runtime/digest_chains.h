// TDigestChains: a store of numbered items that finds them by a 64-bit
// digest in expected constant time. Items live in blocks that never move
// (removed ones are reused); each carries its digest's low half and the link
// to the next item of its chain (the item type's `digest` and `chainNext`
// members), so the index itself is one 32-bit chain head per slot. The number of slots
// is a prime at least twice the number of items, so that chains stay short
// (a lookup reads every item of its chain): digests that differ by a little
// land in neighbouring slots (consecutive integer keys walk the heads and
// their entries in order), and an arithmetic run of digests never piles up
// in a few chains, as it can under a power-of-two mask. Items that share a
// digest are all found; the caller tells them apart.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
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

// The low half of a digest, which is what chains compare and slots are
// chosen by: the two halves folded, so a digest's high bits count too.
inline uint32_t DigestHalf(uint64_t digest) { return static_cast<uint32_t>(digest ^ (digest >> 32)); }

// Item: default-constructible, with `uint32_t digest` and `uint32_t chainNext`.
template <class Item>
class TDigestChains {
 public:
  Item& At(uint32_t id) const {
    if (id < kFirstItems) return firstItems_[id];
    id -= kFirstItems;
    return blocks_[id >> kBlockBits][id & ((1u << kBlockBits) - 1)];
  }

  // A fresh or reused item, not indexed yet.
  uint32_t New() {
    if (!free_.empty()) {
      uint32_t id = free_.back();
      free_.pop_back();
      return id;
    }
    uint32_t id = made_++;
    if (id == 0) firstItems_.reset(new Item[kFirstItems]);
    if (id >= kFirstItems && ((id - kFirstItems) >> kBlockBits) == blocks_.size())
      blocks_.emplace_back(new Item[1u << kBlockBits]);
    At(id).chainNext = kNotIndexed;
    return id;
  }
  // Takes an erased item back for reuse.
  void Free(uint32_t id) { free_.push_back(id); }
  // Items handed out so far (freed ones included): their numbers are 0 to Made() - 1, in storage order.
  uint32_t Made() const { return made_; }

  // Indexes item `id` under its `digest`.
  void Insert(uint32_t id) {
    Item& item = At(id);
    if (2 * (count_ + 1) > heads_.size()) Grow();
    uint32_t& head = heads_[Slot(item.digest)];
    item.chainNext = head;
    head = id + 1;
    ++count_;
  }

  void Erase(Item& item) {
    if (heads_.empty()) return;
    uint32_t* link = &heads_[Slot(item.digest)];
    while (*link && &At(*link - 1) != &item) link = &At(*link - 1).chainNext;
    if (!*link) return;
    *link = item.chainNext;
    item.chainNext = kNotIndexed;
    --count_;
  }

  // The first item of the chain whose digest has the given low half and for
  // which match(item) holds, or nullptr: for keys that at most one item can match.
  template <class Match>
  Item* FindFirst(uint32_t half, Match&& match) const {
    if (heads_.empty()) return nullptr;
    for (uint32_t link = heads_[Slot(half)]; link;) {
      Item& item = At(link - 1);
      if (item.digest == half && match(item)) return &item;
      link = item.chainNext;
    }
    return nullptr;
  }

  // fn(item) for every item whose digest has the given low half.
  template <class Fn>
  void ForEach(uint32_t half, Fn&& fn) const {
    if (heads_.empty()) return;
    for (uint32_t link = heads_[Slot(half)]; link;) {
      Item& item = At(link - 1);
      link = item.chainNext;
      if (item.digest == half) fn(item);
    }
  }

 private:
  // half mod the slot count, by a multiplication (Lemire's fastmod).
  std::size_t Slot(uint32_t half) const {
    uint64_t low = modMultiplier_ * half;
    return static_cast<std::size_t>((static_cast<unsigned __int128>(low) * heads_.size()) >> 64);
  }

  [[gnu::noinline]] void Grow() {
    static constexpr uint32_t kPrimes[] = {17,     37,      67,      131,     257,      521,      1031,     2053,
                                           4099,   8209,    16411,   32771,   65537,    131101,   262147,   524309,
                                           1048583, 2097169, 4194319, 8388617, 16777259, 33554467, 67108879,
                                           134217757, 268435459, 536870923, 1073741827, 2147483659u};
    std::size_t size = 0;
    for (uint32_t p : kPrimes)
      if (p > 2 * count_ + 1) {
        size = p;
        break;
      }
    heads_.assign(size, 0);
    modMultiplier_ = UINT64_C(0xFFFFFFFFFFFFFFFF) / heads_.size() + 1;
    // Relink every indexed item, in storage order rather than chain by chain,
    // so that the items are read one after another; an item's relative order
    // in its chain does not matter.
    for (uint32_t id = 0; id < made_; ++id) {
      Item& item = At(id);
      if (item.chainNext == kNotIndexed) continue;
      uint32_t& newHead = heads_[Slot(item.digest)];
      item.chainNext = newHead;
      newHead = id + 1;
    }
  }

  // The chain link of an item that is in no chain (new, erased or freed).
  static constexpr uint32_t kNotIndexed = UINT32_MAX;

  // A small first block keeps small stores small.
  static constexpr uint32_t kFirstItems = 32;
  static constexpr int kBlockBits = 10;
  std::unique_ptr<Item[]> firstItems_;
  std::vector<std::unique_ptr<Item[]>> blocks_;
  uint32_t made_ = 0;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> heads_;  // per slot: the first item's number + 1, or 0
  uint64_t modMultiplier_ = 0;
  std::size_t count_ = 0;
};

}  // namespace mevok
