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
#include <memory>
#include <vector>

#include "digest_chains.h"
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

  // byValue: the table is a THashtable (keys compare by value), else by identity.
  explicit TAbstractHashtable(bool byValue) : THostObject(kKind), byValue_(byValue) {}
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
    uint32_t digest;     // the low half of the digest it is indexed under
    uint32_t chainNext;  // nodes_'s chain link
    int32_t slot;        // in its bucket's slots
    uint8_t bucket;
    bool text;
  };
  struct Bucket {
    std::vector<uint32_t> slots;  // the entries' numbers in nodes_; kHole: a removed entry's hole
    int live = 0;
    int textEntries = 0;
    // Where the last position was looked up: slots below `scanSlot` hold
    // `scanLiveBefore` entries. Iteration goes on from there.
    int scanSlot = 0;
    int scanLiveBefore = 0;
  };
  void Advance();
  Node* FindNode(const TValue& key);
  Node* FindByRules(const TValue& key);  // FindNode for every other key
  // The lookups of the commonest keys without the virtual rules: an integer
  // in a by-value table whose bucket holds no text keys, a String in a
  // by-value table, and any key in a by-identity table. They find what
  // FindNode's general path finds.
  Node* FindInteger(const TValue& key, int bucket);
  Node* FindLargeInteger(const TValue& key, int bucket);  // beyond 2^24 in size
  Node* FindIdentical(const TValue& key, int bucket);
  Node* FindText(TScriptObject* key, int* bucket);
  static Node* FirstMatch(Node* first, Node* n, int bucket) {
    return n->bucket == bucket && (!first || n->slot < first->slot) ? n : first;
  }
  static constexpr uint32_t kHole = UINT32_MAX;
  uint32_t IdOf(const Node* n) const { return buckets_[n->bucket].slots[n->slot]; }
  void Index(Node* n, uint32_t id);  // works out its digest, then links it
  void Link(Node* n, uint32_t id);   // n->digest and n->text are set
  void Unindex(Node* n);
  void DropSlot(Bucket& b, int slot);
  void Compact(Bucket& b);
  // The slot of the entry at `position` (0 <= position < live).
  int SlotAt(Bucket& b, int position);

  const bool byValue_;
  Bucket buckets_[kBuckets];
  TDigestChains<Node> nodes_;
  int size_ = 0;
  // Entries whose key or value is an object: the only ones freeing releases.
  int objectEntries_ = 0;
  static bool HoldsObject(const Entry& e) { return e.key.tag == vtObject || e.value.tag == vtObject; }
  int lastBucket_ = 0;
  // The digest half an entry for the last FindNode's key would be indexed
  // under, when that lookup took a direct path (lastDigestKnown_).
  uint32_t lastDigest_ = 0;
  bool lastDigestKnown_ = false;
  int cursorBucket_ = kBuckets;
  int cursorPosition_ = -1;
};

// Key hashes have 30 bits.
constexpr uint32_t kKeyHashMask = (1u << 30) - 1;

// ((tag x 70009 + payload x 7000009) x 48828125) mod 2^30, in wrapping 32 bits.
inline uint32_t IdentityHash(const TValue& key) {
  uint32_t h = (static_cast<uint32_t>(key.tag) * 70009u + key.ref * 7000009u) * 48828125u;
  return h & kKeyHashMask;
}

class THashtable final : public TAbstractHashtable {
 public:
  THashtable() : TAbstractHashtable(true) {}
  const char* TypeName() const override { return "THashtable"; }
  uint32_t Hash(const TValue& key) const override;
  bool KeysEqual(const TValue& entryKey, const TValue& key) const override;
  int Probes(const TValue& key, int bucket, bool textEntries, uint64_t* digests) const override;
  uint64_t EntryDigest(const TValue& key, int bucket, bool* text) const override;
};

class TLightHashtable final : public TAbstractHashtable {
 public:
  TLightHashtable() : TAbstractHashtable(false) {}
  const char* TypeName() const override { return "TLightHashtable"; }
  uint32_t Hash(const TValue& key) const override { return IdentityHash(key); }
  bool KeysEqual(const TValue& entryKey, const TValue& key) const override { return entryKey.SameBits(key); }
  int Probes(const TValue& key, int bucket, bool, uint64_t* digests) const override;
  uint64_t EntryDigest(const TValue& key, int bucket, bool* text) const override;
};

}  // namespace mevok
