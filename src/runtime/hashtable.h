// Script dictionaries: THashtable compares keys by value (strings by text),
// TLightHashtable by identity. Both have 32 fixed buckets, never resized;
// iteration goes bucket by bucket, in insertion order within a bucket, and a
// lookup finds the first entry of the key's bucket whose key equals it.
//
// So that a lookup does not scan a bucket, every entry is also indexed by a
// digest of (its bucket, the form of key it can equal): a key's possible
// matches are the entries under one to two digests, and the first of them in
// the bucket wins. Removed entries leave a hole in their bucket until enough
// holes have gathered; positions count entries only.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "digest_index.h"
#include "hostobject.h"
#include "value.h"

namespace mevok {

class TClassRecord;

class TAbstractHashtable : public THostObject {
 public:
  static constexpr THostKind kKind = THostKind::HashTable;
  static constexpr int kBuckets = 32;
  struct Entry {
    TValue key;
    TValue value;
  };

  TAbstractHashtable() : THostObject(kKind) {}
  ~TAbstractHashtable() override;  // releases every key and value
  TAbstractHashtable(const TAbstractHashtable&) = delete;
  TAbstractHashtable& operator=(const TAbstractHashtable&) = delete;

  virtual uint32_t Hash(const TValue& key) const = 0;  // 30 bits
  virtual bool KeysEqual(const TValue& entryKey, const TValue& key) const = 0;

  // The digests under which entries equal to `key` in `bucket` are indexed:
  // at most kMaxProbes; `textEntries` says whether the bucket holds keys
  // that compare by their text.
  static constexpr int kMaxProbes = 2;
  virtual int Probes(const TValue& key, int bucket, bool textEntries, uint64_t* digests) const = 0;
  // The digest an entry with this key in `bucket` is indexed under, and
  // whether its key compares by its text.
  virtual uint64_t EntryDigest(const TValue& key, int bucket, bool* text) const = 0;

  int BucketOf(const TValue& key) const;
  Entry* FindEntry(const TValue& key);
  void Put(const TValue& key, const TValue& value);
  TValue* Get(const TValue& key);
  // The removed value (its reference moves to the caller), or null.
  TValue Remove(const TValue& key);
  int Size() const;
  void StartFind();
  bool HasNext() const;
  // The key under the cursor (nullptr when the cursor is on no entry), then advance.
  const TValue* NextKey();

 private:
  struct Node {
    Entry entry;
    uint64_t digest;
    int32_t bucket;
    int32_t slot;  // in its bucket's slots
    bool text;
  };
  struct Bucket {
    std::vector<Node*> slots;  // nullptr: a removed entry's hole
    int live = 0;
    int textEntries = 0;
    // Where the last position was looked up: slots below `scanSlot` hold
    // `scanLiveBefore` entries. Iteration goes on from there.
    int scanSlot = 0;
    int scanLiveBefore = 0;
  };
  void Advance();
  Node* FindNode(const TValue& key);
  void Index(Node* n);
  void Unindex(Node* n);
  void DropSlot(Bucket& b, int slot);
  void Compact(Bucket& b);
  // The slot of the entry at `position` (0 <= position < live).
  int SlotAt(Bucket& b, int position);

  Node* NewNode();
  void FreeNode(Node* n);

  Bucket buckets_[kBuckets];
  TDigestIndex<Node> index_;
  // Entries live side by side (a deque never moves them); removed ones are reused.
  std::deque<Node> nodes_;
  std::vector<Node*> freeNodes_;
  int size_ = 0;
  int lastBucket_ = 0;
  int lastPosition_ = -1;
  int cursorBucket_ = kBuckets;
  int cursorPosition_ = -1;
};

// ((tag x 70009 + payload x 7000009) x 48828125) mod 2^30, in wrapping 32 bits.
uint32_t IdentityHash(const TValue& key);

class THashtable : public TAbstractHashtable {
 public:
  const char* TypeName() const override { return "THashtable"; }
  uint32_t Hash(const TValue& key) const override;
  bool KeysEqual(const TValue& entryKey, const TValue& key) const override;
  int Probes(const TValue& key, int bucket, bool textEntries, uint64_t* digests) const override;
  uint64_t EntryDigest(const TValue& key, int bucket, bool* text) const override;
};

class TLightHashtable : public TAbstractHashtable {
 public:
  const char* TypeName() const override { return "TLightHashtable"; }
  uint32_t Hash(const TValue& key) const override { return IdentityHash(key); }
  bool KeysEqual(const TValue& entryKey, const TValue& key) const override { return entryKey.SameBits(key); }
  int Probes(const TValue& key, int bucket, bool, uint64_t* digests) const override;
  uint64_t EntryDigest(const TValue& key, int bucket, bool* text) const override;
};

}  // namespace mevok
