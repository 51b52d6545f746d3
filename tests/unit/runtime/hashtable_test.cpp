// Hash tables: value and identity keys, bucket and iteration order, counts of
// keys and values, and the natives as scripts call them.
#include "runtime/hashtable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mini_kernel.h"
#include "runtime/convert.h"
#include "runtime/natives.h"

namespace mevok::test {
namespace {

class HashTables : public ::testing::Test {
 protected:
  // A String held by the test (count 1).
  TValue Str(const std::string& text) { return TValue::Object(HeldString(text)); }
  static int32_t Count(const TValue& v) { return v.obj()->refCount; }

  // The keys in iteration order.
  static std::vector<std::string> Keys(TAbstractHashtable& t) {
    std::vector<std::string> keys;
    t.StartFind();
    while (t.HasNext()) keys.push_back(TextOf(*t.NextKey()));
    return keys;
  }

  TMiniKernel k;
};

// Hashes worked out by hand: a text hashes its byte sum (bytes unsigned) as
// (sum x 70009 x 48828125) mod 2^30, any other key its tag and payload as
// ((tag x 70009 + payload x 7000009) x 48828125) mod 2^30, all in wrapping
// 32 bits; the bucket is the hash's top five of its 30 bits.
TEST_F(HashTables, ConcreteKeysHashAndIterateByBucket) {
  THashtable byValue;
  TLightHashtable byIdentity;
  const TValue sjis = Str("\x83\x41\x82\xa0");  // byte sum 486
  struct Case {
    TValue key;
    uint32_t hash;
    int bucket;
  } cases[] = {
      {Str("ab"), 1011593759u, 30},   {sjis, 423276574u, 12},          {Str(""), 0u, 0},
      {Str("q"), 432027301u, 12},     {Str("k1"), 1024023372u, 30},    {Str("zz"), 362744708u, 10},
      {TValue::Int(1), 210047482u, 6}, {TValue::Int(-1), 92165360u, 2}, {TValue::Int(7), 563693848u, 16},
      {TValue::Float(1.0f), 260269802u, 7}, {TValue::Null(), 0u, 0},  {TValue::Error(2), 1024520648u, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(TextOf(c.key));
    EXPECT_EQ(byValue.Hash(c.key), c.hash);
    EXPECT_EQ(byValue.BucketOf(c.key), c.bucket);
    if (c.key.tag != vtObject) {
      EXPECT_EQ(byIdentity.Hash(c.key), c.hash);
    }
  }
  // The light table hashes a String by the object, not by its text.
  EXPECT_NE(byIdentity.Hash(Str("ab")), byIdentity.Hash(Str("ab")));

  // Buckets 30, 6, 10, 2, 12, 0, 12, 16, 30 in the order put.
  for (const TValue& key : {Str("ab"), TValue::Int(1), Str("zz"), TValue::Int(-1), Str("q"), Str(""), sjis,
                            TValue::Int(7), Str("k1")})
    byValue.Put(key, TValue::Int(0));
  EXPECT_EQ(Keys(byValue),
            (std::vector<std::string>{"", "-1", "1", "zz", "q", "\x83\x41\x82\xa0", "7", "ab", "k1"}));
}

TEST_F(HashTables, StringKeysByTextOrByIdentity) {
  TValue s1 = Str("key"), s2 = Str("key"), s3 = Str("key");

  THashtable byValue;
  byValue.Put(s1, TValue::Int(1));
  ASSERT_NE(byValue.Get(s2), nullptr);
  EXPECT_TRUE(byValue.Get(s2)->SameBits(TValue::Int(1)));
  byValue.Put(s2, TValue::Int(2));  // the same key: the entry takes the new key and value
  EXPECT_EQ(byValue.Size(), 1);
  EXPECT_TRUE(byValue.Get(s3)->SameBits(TValue::Int(2)));
  EXPECT_EQ(Count(s1), 1);
  EXPECT_EQ(Count(s2), 2);

  TLightHashtable byIdentity;
  byIdentity.Put(s1, TValue::Int(1));
  byIdentity.Put(s2, TValue::Int(2));
  EXPECT_EQ(byIdentity.Size(), 2);
  EXPECT_TRUE(byIdentity.Get(s1)->SameBits(TValue::Int(1)));
  EXPECT_TRUE(byIdentity.Get(s2)->SameBits(TValue::Int(2)));
  EXPECT_EQ(byIdentity.Get(s3), nullptr);
  // Numbers are identical when tag and bits are.
  byIdentity.Put(TValue::Int(5), TValue::Int(50));
  EXPECT_NE(byIdentity.Get(TValue::Int(5)), nullptr);
  EXPECT_EQ(byIdentity.Get(TValue::Float(5.0f)), nullptr);
}

TEST_F(HashTables, AnagramsShareABucketButStayDifferentKeys) {
  THashtable t;
  TValue ab = Str("ab"), ba = Str("ba");
  EXPECT_EQ(t.BucketOf(ab), t.BucketOf(ba));
  t.Put(ab, TValue::Int(1));
  t.Put(ba, TValue::Int(2));
  EXPECT_EQ(t.Size(), 2);
  EXPECT_TRUE(t.Get(Str("ab"))->SameBits(TValue::Int(1)));
  EXPECT_TRUE(t.Get(Str("ba"))->SameBits(TValue::Int(2)));
  TValue removed = t.Remove(Str("ab"));
  EXPECT_TRUE(removed.SameBits(TValue::Int(1)));
  EXPECT_EQ(t.Get(ab), nullptr);
  EXPECT_TRUE(t.Get(ba)->SameBits(TValue::Int(2)));
}

TEST_F(HashTables, IntAndFloatKeysMeetOnlyInTheSameBucket) {
  THashtable probe;
  int same = -1, different = -1;
  for (int n = 1; n < 1000 && (same < 0 || different < 0); ++n) {
    bool sameBucket = probe.BucketOf(TValue::Int(n)) == probe.BucketOf(TValue::Float(static_cast<float>(n)));
    if (sameBucket && same < 0) same = n;
    if (!sameBucket && different < 0) different = n;
  }
  ASSERT_GT(same, 0);
  ASSERT_GT(different, 0);
  EXPECT_NE(probe.Hash(TValue::Int(same)), probe.Hash(TValue::Float(static_cast<float>(same))));

  THashtable t;
  t.Put(TValue::Int(same), TValue::Int(1));
  t.Put(TValue::Int(different), TValue::Int(2));
  ASSERT_NE(t.Get(TValue::Float(static_cast<float>(same))), nullptr);
  EXPECT_TRUE(t.Get(TValue::Float(static_cast<float>(same)))->SameBits(TValue::Int(1)));
  EXPECT_EQ(t.Get(TValue::Float(static_cast<float>(different))), nullptr);
  // A put under the float finds the int entry, which takes the float as its key.
  t.Put(TValue::Float(static_cast<float>(same)), TValue::Int(3));
  EXPECT_EQ(t.Size(), 2);
  TValue removed = t.Remove(TValue::Int(same));
  EXPECT_TRUE(removed.SameBits(TValue::Int(3)));
  EXPECT_EQ(t.Size(), 1);
}

// Beyond 2^24 an integer equals the float it rounds to, which other integers
// round to as well: a bucket can hold several entries equal to one key, and
// the first of them is the one found, whatever a lookup finds first in its index.
TEST_F(HashTables, TheFirstOfSeveralEqualEntriesOfABucketWins) {
  THashtable probe;
  // Two integers that round to the same float, all three in one bucket (integers
  // 9 apart often share one; floats near 2^28 are 32 apart).
  int32_t low = 0, high = 0;
  for (int32_t n = 1 << 28; n < (1 << 28) + 100000 && !low; ++n) {
    float f = static_cast<float>(n);
    int b = probe.BucketOf(TValue::Float(f));
    if (static_cast<float>(n + 9) == f && probe.BucketOf(TValue::Int(n)) == b && probe.BucketOf(TValue::Int(n + 9)) == b) {
      low = n;
      high = n + 9;
    }
  }
  ASSERT_NE(low, 0);
  const TValue first = TValue::Int(low), second = TValue::Int(high), rounded = TValue::Float(static_cast<float>(low));

  THashtable t;
  t.Put(first, TValue::Int(1));
  t.Put(second, TValue::Int(2));  // not equal to the first: an entry of its own
  EXPECT_EQ(t.Size(), 2);
  EXPECT_TRUE(t.Get(second)->SameBits(TValue::Int(2)));
  EXPECT_TRUE(t.Get(rounded)->SameBits(TValue::Int(1)));
  // The first entry takes the float as its key, and then equals the second integer too.
  t.Put(rounded, TValue::Int(3));
  EXPECT_EQ(t.Size(), 2);
  EXPECT_TRUE(t.Get(second)->SameBits(TValue::Int(3)));
  EXPECT_TRUE(t.Remove(second).SameBits(TValue::Int(3)));
  EXPECT_TRUE(t.Get(second)->SameBits(TValue::Int(2)));
  EXPECT_EQ(t.Get(first), nullptr);
}

TEST_F(HashTables, IterationGoesByBucketThenInsertionOrder) {
  THashtable t;
  // ad, bc, cb, da and `e have the byte sum 197 and share one bucket.
  const std::vector<std::string> inserted = {"da", "k1", "bc", "k22", "ad", "zz", "cb", "`e", "k333", "q"};
  for (const auto& s : inserted) t.Put(Str(s), TValue::Int(0));
  std::vector<std::string> expected = inserted;
  std::stable_sort(expected.begin(), expected.end(),
                   [&](const std::string& a, const std::string& b) { return t.BucketOf(Str(a)) < t.BucketOf(Str(b)); });
  EXPECT_EQ(Keys(t), expected);
  std::vector<std::string> anagrams;
  for (const auto& s : Keys(t))
    if (t.BucketOf(Str(s)) == t.BucketOf(Str("ad"))) anagrams.push_back(s);
  EXPECT_EQ(anagrams, (std::vector<std::string>{"da", "bc", "ad", "cb", "`e"}));
}

TEST_F(HashTables, CursorEdges) {
  THashtable t;
  EXPECT_FALSE(t.HasNext());  // never started
  EXPECT_EQ(t.NextKey(), nullptr);
  t.StartFind();
  EXPECT_FALSE(t.HasNext());  // empty
  EXPECT_EQ(t.NextKey(), nullptr);

  t.Put(TValue::Int(1), TValue::Int(10));
  t.StartFind();
  ASSERT_TRUE(t.HasNext());
  const TValue* key = t.NextKey();
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(key->SameBits(TValue::Int(1)));
  EXPECT_FALSE(t.HasNext());
  EXPECT_EQ(t.NextKey(), nullptr);  // after the end, and again
  EXPECT_EQ(t.NextKey(), nullptr);
  EXPECT_FALSE(t.HasNext());
  t.StartFind();  // restarts
  EXPECT_TRUE(t.HasNext());
}

TEST_F(HashTables, ChangesDuringIterationLeaveTheCursorInPlace) {
  THashtable t;
  ASSERT_LT(t.BucketOf(Str("dd")), t.BucketOf(Str("ad")));  // sum 200 sorts before sum 197
  ASSERT_GT(t.BucketOf(Str("cc")), t.BucketOf(Str("ad")));  // sum 198 after it
  for (const char* s : {"ad", "bc", "cb", "da", "cc"}) t.Put(Str(s), TValue::Int(0));
  t.StartFind();
  EXPECT_EQ(TextOf(*t.NextKey()), "ad");  // the cursor is now on bc, position 1
  t.Put(Str("dd"), TValue::Int(0));       // an earlier bucket: not visited
  t.Put(Str("`e"), TValue::Int(0));       // the end of the current bucket: visited
  t.Remove(Str("ad"));                    // position 1 is now cb: bc is skipped
  std::vector<std::string> rest;
  while (t.HasNext()) rest.push_back(TextOf(*t.NextKey()));
  EXPECT_EQ(rest, (std::vector<std::string>{"cb", "da", "`e", "cc"}));

  // Removing the entry under the cursor at the end of a bucket leaves the
  // cursor on no entry until the next advance.
  THashtable u;
  for (const char* s : {"ad", "bc", "cc"}) u.Put(Str(s), TValue::Int(0));
  u.StartFind();
  EXPECT_EQ(TextOf(*u.NextKey()), "ad");
  u.Remove(Str("bc"));
  EXPECT_FALSE(u.HasNext());
  EXPECT_EQ(u.NextKey(), nullptr);
  ASSERT_TRUE(u.HasNext());
  EXPECT_EQ(TextOf(*u.NextKey()), "cc");
}

TEST_F(HashTables, RemoveMovesTheValueOutAndReleasesTheKey) {
  THashtable t;
  TValue key = Str("key"), value = Str("value"), probe = Str("other");
  t.Put(key, value);
  ASSERT_EQ(Count(key), 2);
  ASSERT_EQ(Count(value), 2);

  TValue none = t.Remove(probe);  // missing: null, nothing changes
  EXPECT_EQ(none.tag, vtNull);
  EXPECT_EQ(t.Size(), 1);
  EXPECT_EQ(Count(probe), 1);
  EXPECT_EQ(Count(key), 2);
  EXPECT_EQ(Count(value), 2);

  TValue got = t.Remove(Str("key"));
  EXPECT_TRUE(got.SameBits(value));
  EXPECT_EQ(Count(value), 2);  // the table's reference is now the caller's
  EXPECT_EQ(Count(key), 1);
  EXPECT_EQ(t.Size(), 0);
  EXPECT_EQ(t.Remove(Str("key")).tag, vtNull);
}

TEST_F(HashTables, PutAndDestroyKeepCountsRight) {
  TValue key = Str("key"), sameText = Str("key"), v1 = Str("v1"), v2 = Str("v2");
  auto* t = new THashtable();
  t->Put(key, v1);
  EXPECT_EQ(Count(key), 2);
  EXPECT_EQ(Count(v1), 2);
  t->Put(key, v2);  // replace the value
  EXPECT_EQ(Count(key), 2);
  EXPECT_EQ(Count(v1), 1);
  EXPECT_EQ(Count(v2), 2);
  t->Put(key, v2);  // the same again
  EXPECT_EQ(Count(key), 2);
  EXPECT_EQ(Count(v2), 2);
  t->Put(sameText, v2);  // an equal key replaces the stored key
  EXPECT_EQ(Count(key), 1);
  EXPECT_EQ(Count(sameText), 2);
  t->Put(v1, v1);  // one object as key and value
  EXPECT_EQ(Count(v1), 3);
  delete t;
  EXPECT_EQ(Count(key), 1);
  EXPECT_EQ(Count(sameText), 1);
  EXPECT_EQ(Count(v1), 1);
  EXPECT_EQ(Count(v2), 1);

  auto* light = new TLightHashtable();
  light->Put(key, v1);
  light->Put(sameText, v1);
  EXPECT_EQ(Count(v1), 3);
  delete light;
  EXPECT_EQ(Count(v1), 1);
  EXPECT_EQ(Count(key), 1);
}

// The rules the table must keep, stated as plainly as possible: a lookup scans
// the key's bucket for the first entry whose key equals it.
class TBucketScanModel {
 public:
  explicit TBucketScanModel(const TAbstractHashtable& table) : table_(table) {}

  void Put(const TValue& key, const TValue& value) {
    auto [b, i] = Find(key);
    if (i < 0) {
      buckets_[b].push_back({key, value});
    } else {
      buckets_[b][i] = {key, value};
    }
  }
  const TValue* Get(const TValue& key) {
    auto [b, i] = Find(key);
    return i < 0 ? nullptr : &buckets_[b][i].value;
  }
  TValue Remove(const TValue& key) {
    auto [b, i] = Find(key);
    if (i < 0) return TValue::Null();
    TValue v = buckets_[b][i].value;
    buckets_[b].erase(buckets_[b].begin() + i);
    return v;
  }
  int Size() const {
    int n = 0;
    for (const auto& b : buckets_) n += static_cast<int>(b.size());
    return n;
  }
  void StartFind() {
    cursorBucket_ = 0;
    cursorPosition_ = -1;
    Advance();
  }
  bool HasNext() const {
    return cursorBucket_ < 32 && cursorPosition_ >= 0 &&
           cursorPosition_ < static_cast<int>(buckets_[cursorBucket_].size());
  }
  const TValue* NextKey() {
    const TValue* key = HasNext() ? &buckets_[cursorBucket_][cursorPosition_].key : nullptr;
    Advance();
    return key;
  }

 private:
  std::pair<int, int> Find(const TValue& key) const {
    int b = table_.BucketOf(key);
    for (std::size_t i = 0; i < buckets_[b].size(); ++i)
      if (table_.KeysEqual(buckets_[b][i].key, key)) return {b, static_cast<int>(i)};
    return {b, -1};
  }
  void Advance() {
    while (cursorBucket_ < 32) {
      if (++cursorPosition_ < static_cast<int>(buckets_[cursorBucket_].size())) return;
      cursorPosition_ = -1;
      ++cursorBucket_;
    }
  }
  const TAbstractHashtable& table_;
  std::vector<TAbstractHashtable::Entry> buckets_[32];
  int cursorBucket_ = 32;
  int cursorPosition_ = -1;
};

// Random puts, gets, removes and walks over keys that meet in odd ways: texts
// with equal byte sums, numbers as texts, 1 and 1.0, 0.0 and -0.0, floats that
// an integer rounds to, an object and the text of its name, null and "",
// texts longer than a hashing step that differ only after it.
TEST_F(HashTables, DestroyReleasesWhatEntriesHoldAtTheEndWhateverTheyHeldBefore) {
  TValue o = Str("o"), p = Str("p");
  auto* t = new THashtable();
  t->Put(TValue::Int(1), TValue::Int(2));
  t->Put(TValue::Int(2), o);
  t->Put(TValue::Int(3), o);
  t->Put(TValue::Int(3), TValue::Int(0));  // an object replaced by a number
  t->Put(TValue::Int(4), TValue::Int(0));
  t->Put(TValue::Int(4), p);  // a number replaced by an object
  t->Put(o, TValue::Int(7));
  t->Put(p, p);
  Release(t->Remove(TValue::Int(2)));
  t->Put(TValue::Int(5), TValue::Int(5));  // takes the removed entry's place
  EXPECT_EQ(Count(o), 2);
  EXPECT_EQ(Count(p), 4);
  delete t;
  EXPECT_EQ(Count(o), 1);
  EXPECT_EQ(Count(p), 1);
}

TEST_F(HashTables, AgreeWithABucketScanOnKeysThatMeetOddly) {
  TScriptObject* array = k.NewArray({});
  ++array->refCount;
  std::vector<TValue> keys = {TValue::Null(), TValue::Error(0), TValue::Object(array), Str(TextOf(TValue::Object(array))),
                              Str(""), Str("ab"), Str("ba"), Str("ad"), Str("da"), Str("bc"), Str("1"), Str("1.5"),
                              Str("0"), TValue::Int(0), TValue::Float(0.0f), TValue::Float(-0.0f), TValue::Int(1),
                              TValue::Float(1.0f), TValue::Float(1.5f), TValue::Int(16777217), TValue::Float(16777216.0f),
                              TValue::Int(16777216), TValue::Int(-1), TValue::Int(-16777217),
                              TValue::Int(INT32_MIN), Str("exactly8"), Str("twelve bytes"), Str("twelve bytse")};
  for (int i = 0; i < 200; ++i) keys.push_back(i % 3 ? Str("k" + std::to_string(i)) : TValue::Int(i * 13));
  for (int i = 0; i < 40; ++i) keys.push_back(TValue::Float(i * 0.5f));
  // 120 texts of one byte sum crowd one bucket, so that removals leave it with
  // many holes.
  std::string letters = "abcde";
  do keys.push_back(Str(letters));
  while (std::next_permutation(letters.begin(), letters.end()));

  for (int kind = 0; kind < 2; ++kind) {
    std::unique_ptr<TAbstractHashtable> table;
    if (kind == 0) table = std::make_unique<THashtable>();
    else table = std::make_unique<TLightHashtable>();
    TBucketScanModel model(*table);
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % n;
    };
    for (int step = 0; step < 40000; ++step) {
      const TValue& key = keys[next(static_cast<uint32_t>(keys.size()))];
      SCOPED_TRACE("step " + std::to_string(step) + " key " + TextOf(key));
      switch (next(8)) {
        case 0:
        case 1:
        case 2: {
          TValue v = TValue::Int(step);
          table->Put(key, v);
          model.Put(key, v);
          break;
        }
        case 3:
        case 4: {
          const TValue* want = model.Get(key);
          const TValue* got = table->Get(key);
          ASSERT_EQ(got != nullptr, want != nullptr);
          if (got) {
            ASSERT_TRUE(got->SameBits(*want));
          }
          break;
        }
        case 5:
        case 6:
          ASSERT_TRUE(table->Remove(key).SameBits(model.Remove(key)));
          break;
        default:
          if (next(4) == 0) {
            table->StartFind();
            model.StartFind();
          }
          for (int i = next(6); i > 0; --i) {
            ASSERT_EQ(table->HasNext(), model.HasNext());
            const TValue* want = model.NextKey();
            const TValue* got = table->NextKey();
            ASSERT_EQ(got != nullptr, want != nullptr);
            if (got) {
              ASSERT_TRUE(got->SameBits(*want));
            }
          }
      }
      ASSERT_EQ(table->Size(), model.Size());
    }
  }
}

// The kernel classes with their native declarations, bound like at boot, and
// a client class whose code calls them.
class HashTableNatives : public HashTables {
 protected:
  HashTableNatives() {
    abstractTable = k.NewClass("AbstractHashTable", k.object, {"_table"});
    for (const char* name :
         {"_n_put", "_n_get", "_n_remove", "_n_size", "_n_startFind", "_n_hasNext", "_n_nextKey", "_n_destroy"})
      fn[name] = k.AddNative(abstractTable, name, NativeNotImplemented);
    hashTable = k.NewClass("HashTable", abstractTable);
    hashInit = k.AddNative(hashTable, "_n_init", NativeNotImplemented);
    lightTable = k.NewClass("LightHashTable", abstractTable);
    lightInit = k.AddNative(lightTable, "_n_init", NativeNotImplemented);
    BindNativeTable(kAbstractHashTableNatives, abstractTable);
    BindNativeTable(kHashTableNatives, hashTable);
    BindNativeTable(kLightHashTableNatives, lightTable);

    std::vector<std::string> fields = {"t"};
    for (int i = 0; i < 16; ++i) fields.push_back("r" + std::to_string(i));
    client = k.NewClass("Client", k.object, fields);
  }

  static constexpr int kTable = 0;
  static int R(int i) { return i + 1; }

  // [field :=] f(args...), with the receiver slot taking the result.
  template <class Args>
  static void Call(TAsm& a, int field, TNativeFunction* f, int argc, Args pushArgs) {
    if (field >= 0) a.OwnField(field);
    a.Op(Op_PushThis);
    pushArgs(a);
    a.NativeCall(argc, f);
    if (field >= 0) a.Op(Op_Subst);
    a.Op(Op_Pop);
  }
  static auto Table() {
    return [](TAsm& a) { a.OwnFieldValue(kTable); };
  }
  static auto TableAnd(std::string key) {
    return [key](TAsm& a) { a.OwnFieldValue(kTable).PushString(key); };
  }

  TScriptObject* RunBody(TAsm& body) {
    body.Op(Op_Halt);
    k.SetBody(client, body);
    TScriptObject* o = client->NewInstance();
    ++o->refCount;
    TProcess* p = k.Spawn(o);
    k.RunToEnd(p);
    EXPECT_TRUE(p->halted);
    EXPECT_TRUE(k.reporter.errors.empty()) << k.reporter.errors[0].text;
    return o;
  }

  TClassRecord *abstractTable, *hashTable, *lightTable, *client;
  std::map<std::string, TNativeFunction*> fn;
  TNativeFunction *hashInit, *lightInit;
};

TEST_F(HashTableNatives, BindingFillsEveryDeclaration) {
  EXPECT_TRUE(k.reporter.errors.empty());
  for (const auto& [name, f] : fn) {
    EXPECT_NE(f->entry, &NativeNotImplemented) << name;
    EXPECT_EQ(hashTable->FindMethod(name), f) << name;  // inherited, so bound there too
  }
  EXPECT_NE(hashInit->entry, &NativeNotImplemented);
  EXPECT_NE(lightInit->entry, &NativeNotImplemented);
  EXPECT_NE(hashInit->entry, lightInit->entry);

  // A class without the declarations gets one report per missing native.
  TClassRecord* bare = k.NewClass("Bare", k.object);
  BindNativeTable(kAbstractHashTableNatives, bare);
  BindNativeTable(kHashTableNatives, bare);
  ASSERT_EQ(k.reporter.errors.size(), 9u);
  EXPECT_NE(k.reporter.errors[0].text.find("_n_put"), std::string::npos) << k.reporter.errors[0].text;
  EXPECT_NE(k.reporter.errors[8].text.find("_n_init"), std::string::npos) << k.reporter.errors[8].text;
}

TEST_F(HashTableNatives, HashTableFromScriptCode) {
  TAsm a;
  Call(a, kTable, hashInit, 0, [](TAsm&) {});
  Call(a, -1, fn["_n_put"], 3, [](TAsm& a) { a.OwnFieldValue(kTable).PushString("k").PushString("v"); });
  Call(a, -1, fn["_n_put"], 3, [](TAsm& a) { a.OwnFieldValue(kTable).PushString("k2").PushInt(7); });
  Call(a, R(0), fn["_n_get"], 2, TableAnd("k"));
  Call(a, R(1), fn["_n_size"], 1, Table());
  Call(a, R(2), fn["_n_get"], 2, TableAnd("none"));
  Call(a, R(3), fn["_n_remove"], 2, TableAnd("none"));
  Call(a, R(4), fn["_n_size"], 1, Table());
  Call(a, -1, fn["_n_startFind"], 1, Table());
  Call(a, R(5), fn["_n_hasNext"], 1, Table());
  Call(a, R(6), fn["_n_nextKey"], 1, Table());
  Call(a, R(7), fn["_n_nextKey"], 1, Table());
  Call(a, R(8), fn["_n_nextKey"], 1, Table());
  Call(a, R(9), fn["_n_hasNext"], 1, Table());
  Call(a, R(10), fn["_n_remove"], 2, TableAnd("k2"));
  Call(a, R(11), fn["_n_size"], 1, Table());
  // Too few arguments: nothing happens.
  Call(a, -1, fn["_n_put"], 2, [](TAsm& a) { a.OwnFieldValue(kTable).PushInt(12); });
  Call(a, R(12), fn["_n_size"], 1, Table());
  // Not a table: nothing found, no harm.
  Call(a, R(13), fn["_n_size"], 1, [](TAsm& a) { a.PushInt(5); });
  Call(a, R(14), fn["_n_get"], 2, [](TAsm& a) { a.PushNull().PushString("k"); });
  TScriptObject* o = RunBody(a);

  EXPECT_EQ(TextOf(o->Field(kTable)), "THashtable");
  auto* table = HostAs<TAbstractHashtable>(o->Field(kTable));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(TextOf(o->Field(R(0))), "v");
  EXPECT_TRUE(o->Field(R(1)).SameBits(TValue::Int(2)));
  EXPECT_EQ(o->Field(R(2)).tag, vtNull);
  EXPECT_EQ(o->Field(R(3)).tag, vtNull);
  EXPECT_TRUE(o->Field(R(4)).SameBits(TValue::Int(2)));
  EXPECT_TRUE(o->Field(R(5)).SameBits(TValue::Int(1)));
  std::string first = TextOf(o->Field(R(6))), second = TextOf(o->Field(R(7)));
  bool kFirst = table->BucketOf(Str("k")) <= table->BucketOf(Str("k2"));
  EXPECT_EQ(first, kFirst ? "k" : "k2");
  EXPECT_EQ(second, kFirst ? "k2" : "k");
  EXPECT_EQ(o->Field(R(8)).tag, vtNull);
  EXPECT_TRUE(o->Field(R(9)).SameBits(TValue::Int(0)));
  EXPECT_TRUE(o->Field(R(10)).SameBits(TValue::Int(7)));
  EXPECT_TRUE(o->Field(R(11)).SameBits(TValue::Int(1)));
  EXPECT_TRUE(o->Field(R(12)).SameBits(TValue::Int(1)));
  EXPECT_TRUE(o->Field(R(13)).SameBits(TValue::Int(0)));
  EXPECT_EQ(o->Field(R(14)).tag, vtNull);

  // Counts: "v" is held by the table and r0; the key "k" by the table and the
  // field that received it from _n_nextKey; "k2" only by its field.
  TValue v = o->Field(R(0));
  TValue keyK = o->Field(first == "k" ? R(6) : R(7));
  TValue keyK2 = o->Field(first == "k" ? R(7) : R(6));
  EXPECT_EQ(Count(v), 2);
  EXPECT_EQ(Count(keyK), 2);
  EXPECT_EQ(Count(keyK2), 1);

  // _n_destroy releases what the table held; destroying it again does nothing.
  TAsm destroy;
  Call(destroy, -1, fn["_n_destroy"], 1, Table());
  Call(destroy, -1, fn["_n_destroy"], 1, Table());
  Call(destroy, R(15), fn["_n_size"], 1, Table());
  destroy.PushNull().Op(Op_Ret);
  TFunction* d = k.AddMethod(client, "destroy", destroy);
  TProcess* p = k.Spawn(o, d);
  k.RunToEnd(p);
  EXPECT_TRUE(p->halted);
  EXPECT_TRUE(k.reporter.errors.empty()) << k.reporter.errors[0].text;
  EXPECT_EQ(HostOf(o->Field(kTable)), nullptr);
  EXPECT_TRUE(o->Field(R(15)).SameBits(TValue::Int(0)));
  EXPECT_EQ(Count(v), 1);
  EXPECT_EQ(Count(keyK), 1);
}

TEST_F(HashTableNatives, LightHashTableFromScriptCode) {
  TAsm a;
  Call(a, kTable, lightInit, 0, [](TAsm&) {});
  // Two pushes of "k" make two String objects: two keys.
  Call(a, -1, fn["_n_put"], 3, [](TAsm& a) { a.OwnFieldValue(kTable).PushString("k").PushInt(1); });
  Call(a, -1, fn["_n_put"], 3, [](TAsm& a) { a.OwnFieldValue(kTable).PushString("k").PushInt(2); });
  Call(a, R(0), fn["_n_size"], 1, Table());
  Call(a, R(1), fn["_n_get"], 2, TableAnd("k"));
  Call(a, -1, fn["_n_put"], 3, [](TAsm& a) { a.OwnFieldValue(kTable).PushInt(5).PushString("five"); });
  Call(a, R(2), fn["_n_get"], 2, [](TAsm& a) { a.OwnFieldValue(kTable).PushInt(5); });
  Call(a, R(3), fn["_n_get"], 2, [](TAsm& a) { a.OwnFieldValue(kTable).PushFloat(5.0f); });
  Call(a, R(4), fn["_n_remove"], 2, [](TAsm& a) { a.OwnFieldValue(kTable).PushInt(5); });
  Call(a, R(5), fn["_n_size"], 1, Table());
  TScriptObject* o = RunBody(a);

  EXPECT_EQ(TextOf(o->Field(kTable)), "TLightHashtable");
  EXPECT_TRUE(o->Field(R(0)).SameBits(TValue::Int(2)));
  EXPECT_EQ(o->Field(R(1)).tag, vtNull);
  EXPECT_EQ(TextOf(o->Field(R(2))), "five");
  EXPECT_EQ(o->Field(R(3)).tag, vtNull);
  ASSERT_EQ(TextOf(o->Field(R(4))), "five");
  EXPECT_EQ(Count(o->Field(R(4))), 2);  // r2 and r4; the table let go of it
  EXPECT_TRUE(o->Field(R(5)).SameBits(TValue::Int(2)));
  delete HostAs<TAbstractHashtable>(o->Field(kTable));
}

}  // namespace
}  // namespace mevok::test
