#include "hashtable.h"

#include "convert.h"
#include "errors.h"
#include "class_record.h"
#include "string_body.h"

namespace mevok {

namespace {
constexpr uint32_t kHashMask = (1u << 30) - 1;
}  // namespace

uint32_t IdentityHash(const TValue& key) {
  uint32_t h = (static_cast<uint32_t>(key.tag) * 70009u + key.ref * 7000009u) * 48828125u;
  return h & kHashMask;
}

uint32_t THashtable::Hash(const TValue& key) const {
  if (TScriptObject* s = StringOf(key)) {
    uint32_t h = 0;
    for (unsigned char b : StringText(s)) h += static_cast<uint32_t>(b) * 70009u * 48828125u;
    return h & kHashMask;
  }
  return IdentityHash(key);
}

bool THashtable::KeysEqual(const TValue& entryKey, const TValue& key) const { return Compare(entryKey, key) == 0; }

TAbstractHashtable::~TAbstractHashtable() {
  for (auto& bucket : buckets_) {
    std::vector<Entry> entries;
    entries.swap(bucket);
    for (const Entry& e : entries) {
      ReleaseQuietly(e.key);
      ReleaseQuietly(e.value);
    }
  }
}

int TAbstractHashtable::BucketOf(const TValue& key) const {
  uint32_t b = Hash(key) / ((1u << 30) / kBuckets);
  return b < kBuckets ? static_cast<int>(b) : 0;
}

TAbstractHashtable::Entry* TAbstractHashtable::FindEntry(const TValue& key) {
  lastBucket_ = BucketOf(key);
  auto& bucket = buckets_[lastBucket_];
  for (std::size_t i = 0; i < bucket.size(); ++i)
    if (KeysEqual(bucket[i].key, key)) {
      lastPosition_ = static_cast<int>(i);
      return &bucket[i];
    }
  lastPosition_ = static_cast<int>(bucket.size());
  return nullptr;
}

void TAbstractHashtable::Put(const TValue& key, const TValue& value) {
  Entry* e = FindEntry(key);
  if (!e) {
    buckets_[lastBucket_].push_back({TValue::Null(), TValue::Null()});
    e = &buckets_[lastBucket_].back();
  }
  Assign(e->key, key);
  Assign(e->value, value);
}

TValue* TAbstractHashtable::Get(const TValue& key) {
  Entry* e = FindEntry(key);
  return e ? &e->value : nullptr;
}

TValue TAbstractHashtable::Remove(const TValue& key) {
  Entry* e = FindEntry(key);
  if (!e) return TValue::Null();
  TValue value = e->value;
  TValue oldKey = e->key;
  auto& bucket = buckets_[lastBucket_];
  bucket.erase(bucket.begin() + lastPosition_);
  Release(oldKey);
  return value;
}

int TAbstractHashtable::Size() const {
  int n = 0;
  for (const auto& b : buckets_) n += static_cast<int>(b.size());
  return n;
}

void TAbstractHashtable::StartFind() {
  cursorBucket_ = 0;
  cursorPosition_ = -1;
  Advance();
}

bool TAbstractHashtable::HasNext() const {
  return cursorBucket_ < kBuckets && cursorPosition_ >= 0 &&
         cursorPosition_ < static_cast<int>(buckets_[cursorBucket_].size());
}

const TValue* TAbstractHashtable::NextKey() {
  const TValue* key = HasNext() ? &buckets_[cursorBucket_][cursorPosition_].key : nullptr;
  Advance();
  return key;
}

void TAbstractHashtable::Advance() {
  while (cursorBucket_ < kBuckets) {
    ++cursorPosition_;
    if (cursorPosition_ < static_cast<int>(buckets_[cursorBucket_].size())) return;
    cursorPosition_ = -1;
    ++cursorBucket_;
  }
}

}  // namespace mevok
