// Script dictionaries: THashtable compares keys by value (strings by text),
// TLightHashtable by identity. Both have 32 fixed buckets, never resized;
// iteration goes bucket by bucket, in insertion order within a bucket.
#pragma once
#include <cstdint>
#include <vector>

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

  virtual uint32_t Hash(const TValue& key) const = 0;  // 30 bits
  virtual bool KeysEqual(const TValue& entryKey, const TValue& key) const = 0;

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
  void Advance();
  std::vector<Entry> buckets_[kBuckets];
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
};

class TLightHashtable : public TAbstractHashtable {
 public:
  const char* TypeName() const override { return "TLightHashtable"; }
  uint32_t Hash(const TValue& key) const override { return IdentityHash(key); }
  bool KeysEqual(const TValue& entryKey, const TValue& key) const override { return entryKey.SameBits(key); }
};

}  // namespace mevok
