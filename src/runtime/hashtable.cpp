#include "hashtable.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "convert.h"
#include "errors.h"
#include "class_record.h"
#include "string_body.h"

namespace mevok {

namespace {

// Digest kinds: the forms of key that can equal one another.
enum : uint64_t { kDigestText = 1, kDigestNumber, kDigestObject, kDigestNone, kDigestOther };

uint64_t Digest(uint64_t kind, int bucket, uint64_t payload) {
  return MixDigest(payload * 0x9e3779b97f4a7c15ull + (kind << 8) + static_cast<uint64_t>(bucket));
}

// A text's bucket hash (the byte sum's formula) and its digest seed, in one
// pass of eight bytes a step.
struct TTextHash {
  uint32_t bucketHash;
  uint64_t seed;
};

TTextHash HashText(std::string_view text) {
  uint64_t sum = 0, h = 0x9e3779b97f4a7c15ull ^ text.size();
  auto take = [&](uint64_t w) {
    // Bytes summed in pairs, then the four 16-bit sums in the top lane.
    uint64_t pairs = (w & 0x00FF00FF00FF00FFull) + ((w >> 8) & 0x00FF00FF00FF00FFull);
    sum += (pairs * 0x0001000100010001ull) >> 48;
    h = (h ^ w) * 0xbf58476d1ce4e5b9ull;
    h ^= h >> 31;
  };
  const char* p = text.data();
  std::size_t n = text.size();
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    take(w);
  }
  if (n) {
    // The last 1-7 bytes, by loads of fixed sizes (a copy of a variable size is a loop).
    uint64_t w = 0;
    int shift = 0;
    if (n & 4) {
      uint32_t x;
      std::memcpy(&x, p, 4);
      w = x;
      p += 4;
      shift = 32;
    }
    if (n & 2) {
      uint16_t x;
      std::memcpy(&x, p, 2);
      w |= static_cast<uint64_t>(x) << shift;
      p += 2;
      shift += 16;
    }
    if (n & 1) w |= static_cast<uint64_t>(static_cast<unsigned char>(*p)) << shift;
    take(w);
  }
  return {(static_cast<uint32_t>(sum) * 70009u * 48828125u) & kKeyHashMask, h};
}

uint64_t TextDigest(uint64_t seed, int bucket) { return Digest(kDigestText, bucket, seed); }
uint64_t TextDigest(std::string_view text, int bucket) { return TextDigest(HashText(text).seed, bucket); }

// The bucket is the top five of the hash's 30 bits.
int BucketOfHash(uint32_t hash) { return static_cast<int>(hash / ((kKeyHashMask + 1) / TAbstractHashtable::kBuckets)); }

// Numbers are equal by value, an integer with a float as the float it
// converts to; -0.0 is 0.0. A whole number is its own digest and leaves out
// the bucket (a lookup checks it): neighbouring keys then sit in
// neighbouring index slots, so keys walked in order walk the index in order.
uint64_t WholeDigest(int64_t v) { return static_cast<uint64_t>(v); }

uint64_t NumberDigest(float f) {
  if (f == 0.0f) f = 0.0f;
  if (f == std::trunc(f) && std::fabs(f) < 9.2e18f) return WholeDigest(static_cast<int64_t>(f));
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return Digest(kDigestNumber, 0, bits);
}

uint64_t IdentityDigest(const TValue& key, int bucket) {
  return Digest(kDigestOther, bucket, (static_cast<uint64_t>(key.tag) << 32) | key.ref);
}

// An integer key is the float it converts to, always a whole number; below
// 2^24 in size it is that number exactly.
uint64_t IntDigest(int32_t i) {
  if (i > -(1 << 24) && i < (1 << 24)) return WholeDigest(i);
  return WholeDigest(static_cast<int64_t>(static_cast<float>(i)));
}
}  // namespace

uint32_t THashtable::Hash(const TValue& key) const {
  if (TScriptObject* s = StringOf(key)) return HashText(StringText(s)).bucketHash;
  return IdentityHash(key);
}

bool THashtable::KeysEqual(const TValue& entryKey, const TValue& key) const { return Compare(entryKey, key) == 0; }

// By the comparison rules, with the entry's key on the left: a String entry
// equals a String of the same text and anything whose text form is its text;
// a number entry equals a number of the same value; another object entry only
// itself; a null or unset entry null or unset; anything else nothing.
uint64_t THashtable::EntryDigest(const TValue& key, int bucket, bool* text) const {
  *text = false;
  switch (key.tag) {
    case vtInt: return IntDigest(key.i);
    case vtFloat: return NumberDigest(key.f);
    case vtObject:
      if (IsString(key.obj())) {
        *text = true;
        return TextDigest(StringText(key.obj()), bucket);
      }
      return Digest(kDigestObject, bucket, key.ref);
    case vtNull:
    case vtUnset: return Digest(kDigestNone, bucket, 0);
    default: return Digest(kDigestOther, bucket, key.raw);
  }
}

int THashtable::Probes(const TValue& key, int bucket, bool textEntries, uint64_t* digests) const {
  int n = 0;
  switch (key.tag) {
    case vtInt: digests[n++] = IntDigest(key.i); break;
    case vtFloat: digests[n++] = NumberDigest(key.f); break;
    case vtObject:
      if (IsString(key.obj())) {
        digests[n++] = TextDigest(StringText(key.obj()), bucket);
        return n;
      }
      digests[n++] = Digest(kDigestObject, bucket, key.ref);
      break;
    case vtNull:
    case vtUnset: digests[n++] = Digest(kDigestNone, bucket, 0); break;
    default: break;
  }
  // Only text entries can equal a key by its text form; do not make the text
  // when the bucket has none.
  if (textEntries) digests[n++] = TextDigest(TextOf(key), bucket);
  return n;
}

uint64_t TLightHashtable::EntryDigest(const TValue& key, int bucket, bool* text) const {
  *text = false;
  return IdentityDigest(key, bucket);
}

int TLightHashtable::Probes(const TValue& key, int bucket, bool, uint64_t* digests) const {
  bool text;
  digests[0] = EntryDigest(key, bucket, &text);
  return 1;
}

TAbstractHashtable::~TAbstractHashtable() {
  // In storage order, each entry emptied before its release (removed ones are
  // empty already); a table of numbers has nothing to release.
  if (objectEntries_ == 0) return;
  for (uint32_t id = 0; id < nodes_.Made(); ++id) {
    Entry& stored = nodes_.At(id).entry;
    if (!HoldsObject(stored)) continue;
    Entry e = stored;
    stored = {TValue::Null(), TValue::Null()};
    ReleaseQuietly(e.key);
    ReleaseQuietly(e.value);
  }
}

int TAbstractHashtable::BucketOf(const TValue& key) const { return BucketOfHash(Hash(key)); }

// An integer key equals an integer entry of the same value and a float
// entry by the comparison rules; it can equal no text entry when its bucket
// holds none, so its one probe is its number digest.
[[gnu::always_inline]] inline TAbstractHashtable::Node* TAbstractHashtable::FindInteger(const TValue& key, int bucket) {
  lastDigest_ = DigestHalf(IntDigest(key.i));
  // Below 2^24 in size only entries of the same value equal the key, and a
  // bucket holds one entry of a value at most (a put finds it): the first
  // match is the only one.
  if (key.i > -(1 << 24) && key.i < (1 << 24))
    return nodes_.FindFirst(lastDigest_, [&](const Node& n) {
      const TValue& k = n.entry.key;
      return n.bucket == bucket && (k.tag == vtInt ? k.i == key.i : Compare(k, key) == 0);
    });
  return FindLargeInteger(key, bucket);
}

// Larger integers round as floats: several entries of a bucket may equal one
// (16777217 and 16777216.0), and the first of them wins.
TAbstractHashtable::Node* TAbstractHashtable::FindLargeInteger(const TValue& key, int bucket) {
  Node* first = nullptr;
  nodes_.ForEach(lastDigest_, [&](Node& node) {
    Node* n = &node;
    const TValue& k = n->entry.key;
    if (k.tag == vtInt ? k.i == key.i : Compare(k, key) == 0) first = FirstMatch(first, n, bucket);
  });
  return first;
}

// Identical keys share their bucket, and a put finds the one entry of a key.
[[gnu::always_inline]] inline TAbstractHashtable::Node* TAbstractHashtable::FindIdentical(const TValue& key, int bucket) {
  lastDigest_ = DigestHalf(IdentityDigest(key, bucket));
  return nodes_.FindFirst(lastDigest_, [&](const Node& n) { return n.entry.key.SameBits(key); });
}

// A String key equals a String entry of the same text, and by the comparison
// rules nothing else under its one probe, its text digest. The text is read
// and hashed once.
TAbstractHashtable::Node* TAbstractHashtable::FindText(TScriptObject* key, int* bucketOut) {
  std::string_view text = StringText(key);
  TTextHash hash = HashText(text);
  int bucket = BucketOfHash(hash.bucketHash);
  *bucketOut = bucket;
  lastDigest_ = DigestHalf(TextDigest(hash.seed, bucket));
  // Only String entries of the same text equal the key, and a bucket holds
  // one of a text at most.
  return nodes_.FindFirst(lastDigest_, [&](const Node& n) {
    if (n.bucket != bucket) return false;
    const TValue& k = n.entry.key;
    return k.tag == vtObject && IsString(k.obj()) ? StringText(k.obj()) == text : Compare(k, TValue::Object(key)) == 0;
  });
}

// Inlined into Get, Put and Remove: the commonest keys take their direct
// path without a call; anything else goes by the rules (FindByRules).
[[gnu::always_inline]] inline TAbstractHashtable::Node* TAbstractHashtable::FindNode(const TValue& key) {
  lastDigestKnown_ = false;
  if (key.tag == vtInt || !byValue_) {
    int b = BucketOfHash(IdentityHash(key));
    if (!byValue_ || buckets_[b].textEntries == 0) {
      lastBucket_ = b;
      lastDigestKnown_ = true;
      return byValue_ ? FindInteger(key, b) : FindIdentical(key, b);
    }
  } else if (key.tag == vtObject && IsString(key.obj())) {
    lastDigestKnown_ = true;
    return FindText(key.obj(), &lastBucket_);
  }
  return FindByRules(key);
}

TAbstractHashtable::Node* TAbstractHashtable::FindByRules(const TValue& key) {
  lastBucket_ = BucketOf(key);
  Bucket& bucket = buckets_[lastBucket_];
  uint64_t digests[kMaxProbes];
  int probes = Probes(key, lastBucket_, bucket.textEntries > 0, digests);
  Node* first = nullptr;
  for (int i = 0; i < probes; ++i)
    nodes_.ForEach(DigestHalf(digests[i]), [&](Node& node) {
      if (node.bucket == lastBucket_ && KeysEqual(node.entry.key, key)) first = FirstMatch(first, &node, lastBucket_);
    });
  return first;
}

TAbstractHashtable::Entry* TAbstractHashtable::FindEntry(const TValue& key) {
  Node* n = FindNode(key);
  return n ? &n->entry : nullptr;
}

void TAbstractHashtable::Index(Node* n, uint32_t id) {
  n->digest = DigestHalf(EntryDigest(n->entry.key, n->bucket, &n->text));
  Link(n, id);
}

[[gnu::always_inline]] inline void TAbstractHashtable::Link(Node* n, uint32_t id) {
  nodes_.Insert(id);
  if (n->text) ++buckets_[n->bucket].textEntries;
}

[[gnu::always_inline]] inline void TAbstractHashtable::Unindex(Node* n) {
  nodes_.Erase(*n);
  if (n->text) --buckets_[n->bucket].textEntries;
}

void TAbstractHashtable::Put(const TValue& key, const TValue& value) {
  Node* n = FindNode(key);
  bool held = n && HoldsObject(n->entry);
  if (!n) {
    Bucket& bucket = buckets_[lastBucket_];
    uint32_t id = nodes_.New();
    n = &nodes_.At(id);
    n->entry = {TValue::Null(), TValue::Null()};
    n->slot = static_cast<int32_t>(bucket.slots.size());
    n->bucket = static_cast<uint8_t>(lastBucket_);
    n->text = false;
    bucket.slots.push_back(id);
    ++bucket.live;
    ++size_;
    Assign(n->entry.key, key);
    // The lookup's own digest is the entry's when it took a direct path.
    if (lastDigestKnown_) {
      n->digest = lastDigest_;
      n->text = byValue_ && StringOf(key);
      Link(n, id);
    } else {
      Index(n, id);
    }
  } else {
    // The entry takes the new key, which may be of another form (1.0 for 1).
    Assign(n->entry.key, key);
    bool text;
    if (DigestHalf(EntryDigest(n->entry.key, n->bucket, &text)) != n->digest) {
      Unindex(n);
      Index(n, IdOf(n));
    }
  }
  Assign(n->entry.value, value);
  objectEntries_ += static_cast<int>(HoldsObject(n->entry)) - static_cast<int>(held);
}

TValue* TAbstractHashtable::Get(const TValue& key) {
  Node* n = FindNode(key);
  return n ? &n->entry.value : nullptr;
}

TValue TAbstractHashtable::Remove(const TValue& key) {
  Node* n = FindNode(key);
  if (!n) return TValue::Null();
  TValue value = n->entry.value;
  TValue oldKey = n->entry.key;
  if (HoldsObject(n->entry)) --objectEntries_;
  n->entry = {TValue::Null(), TValue::Null()};
  uint32_t id = IdOf(n);
  Unindex(n);
  DropSlot(buckets_[n->bucket], n->slot);
  --size_;
  nodes_.Free(id);
  Release(oldKey);
  return value;
}

void TAbstractHashtable::DropSlot(Bucket& b, int slot) {
  b.slots[slot] = kHole;
  --b.live;
  if (slot < b.scanSlot) --b.scanLiveBefore;
  while (!b.slots.empty() && b.slots.back() == kHole) b.slots.pop_back();
  if (b.scanSlot > static_cast<int>(b.slots.size())) {
    b.scanSlot = static_cast<int>(b.slots.size());
    b.scanLiveBefore = b.live;
  }
  int holes = static_cast<int>(b.slots.size()) - b.live;
  if (holes > 16 && holes > b.live) Compact(b);
}

void TAbstractHashtable::Compact(Bucket& b) {
  int to = 0;
  for (uint32_t id : b.slots)
    if (id != kHole) {
      nodes_.At(id).slot = to;
      b.slots[to++] = id;
    }
  b.slots.resize(to);
  // Every slot holds an entry now: the scan mark is its count.
  b.scanSlot = b.scanLiveBefore;
}

int TAbstractHashtable::SlotAt(Bucket& b, int position) {
  int n = static_cast<int>(b.slots.size());
  if (b.live == n) return position;
  int slot = 0, before = 0;
  if (b.scanLiveBefore <= position) {
    slot = b.scanSlot;
    before = b.scanLiveBefore;
  }
  for (; slot < n; ++slot) {
    if (b.slots[slot] == kHole) continue;
    if (before == position) {
      b.scanSlot = slot;
      b.scanLiveBefore = before;
      return slot;
    }
    ++before;
  }
  return -1;
}

int TAbstractHashtable::Size() const { return size_; }

void TAbstractHashtable::StartFind() {
  cursorBucket_ = 0;
  cursorPosition_ = -1;
  Advance();
}

bool TAbstractHashtable::HasNext() const {
  return cursorBucket_ < kBuckets && cursorPosition_ >= 0 && cursorPosition_ < buckets_[cursorBucket_].live;
}

const TValue* TAbstractHashtable::NextKey() {
  const TValue* key = nullptr;
  if (HasNext()) {
    Bucket& b = buckets_[cursorBucket_];
    key = &nodes_.At(b.slots[SlotAt(b, cursorPosition_)]).entry.key;
  }
  Advance();
  return key;
}

void TAbstractHashtable::Advance() {
  while (cursorBucket_ < kBuckets) {
    ++cursorPosition_;
    if (cursorPosition_ < buckets_[cursorBucket_].live) return;
    cursorPosition_ = -1;
    ++cursorBucket_;
  }
}

}  // namespace mevok
