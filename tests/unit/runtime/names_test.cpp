// Interned names and the per-class field-name list. The name table is shared
// by the whole test program, so every test uses names of its own.
#include "runtime/names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mevok::test {
namespace {

TEST(Names, CaseVariantsShareTheFirstSpelling) {
  int32_t id = Intern("ntspeed");
  EXPECT_EQ(Intern("NtSpeed"), id);
  EXPECT_EQ(Intern("NTSPEED"), id);
  EXPECT_EQ(NameOf(id), "ntspeed");
  EXPECT_NE(Intern("ntspeed2"), id);
  EXPECT_NE(Intern("ntspee"), id);
}

TEST(Names, NewIdsCountUpAndAreNeverReused) {
  int32_t before = NameCount();
  const std::string fresh = "ntFresh" + std::to_string(before);  // not interned yet, also on a repeat run
  int32_t id = Intern(fresh);
  EXPECT_EQ(id, before);
  EXPECT_EQ(NameCount(), before + 1);
  EXPECT_EQ(Intern("NTFRESH" + std::to_string(before)), id);
  EXPECT_EQ(NameCount(), before + 1);
  EXPECT_EQ(Intern(fresh + "x"), before + 1);
  EXPECT_EQ(NameOf(id), fresh);
}

TEST(Names, FixedIdsComeFirst) {
  EXPECT_EQ(Intern("_body"), kNameBody);
  EXPECT_EQ(Intern("gc_mark"), kNameGcMark);
  EXPECT_EQ(Intern("_generator"), kNameGenerator);
  EXPECT_EQ(Intern("_errorHook"), kNameErrorHook);
  EXPECT_EQ(kNameBody, 0);
  EXPECT_EQ(kNameGcMark, 1);
  EXPECT_EQ(kNameGenerator, 2);
  EXPECT_EQ(kNameErrorHook, 3);
  EXPECT_EQ(Intern("_ERRORHOOK"), kNameErrorHook);
  EXPECT_EQ(NameOf(kNameBody), "_body");
  EXPECT_EQ(NameOf(kNameGcMark), "gc_mark");
  EXPECT_EQ(NameOf(kNameGenerator), "_generator");
  EXPECT_EQ(NameOf(kNameErrorHook), "_errorHook");
}

TEST(Names, UnknownIdsHaveNoText) {
  EXPECT_EQ(NameOf(-1), "");
  EXPECT_EQ(NameOf(NameCount()), "");
  EXPECT_EQ(NameOf(1 << 30), "");
}

TEST(Names, DoubleByteCharactersAreNotFolded) {
  struct Case {
    const char *a, *b;
    bool same;
  } cases[] = {
      // Trail bytes that look like ASCII letters stay as they are: ア (83 41) is not ツ (83 61).
      {"nt\x83\x41", "nt\x83\x61", false},
      {"\x83\x41nt", "\x83\x61nt", false},
      // ASCII letters before and after a double-byte character still fold.
      {"NT\x83\x41", "nt\x83\x41", true},
      {"\x83\x41ntz", "\x83\x41NTZ", true},
      // A trail byte in the lead range does not start the next character.
      {"nt\x83\x83q", "nt\x83\x83Q", true},
      {"nt\x83\x83\x41", "nt\x83\x83\x61", true},
      // A lead byte at the very end has no trail to keep.
      {"ntend\x83", "NTEND\x83", true},
      {"ntend\x83", "ntend\x83\x41", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(SameName(c.a, c.b), c.same);
    EXPECT_EQ(Intern(c.a) == Intern(c.b), c.same);
  }
  int32_t katakanaA = Intern("nt\x83\x41");
  EXPECT_EQ(NameOf(katakanaA), "nt\x83\x41");
  EXPECT_EQ(NameOf(Intern("nt\x83\x61")), "nt\x83\x61");
}

// The table is searched by this comparison, so it must be a consistent order.
TEST(Names, ComparisonIsAConsistentOrder) {
  const std::vector<std::string> names = {
      "",
      "a",
      "A",
      "b",
      "_",
      "[",
      "Z",
      "z",
      "ab",
      "aB",
      "\x83\x41",
      "\x83\x61",
      "\x83",
      "\x83\x41z",
      "\x83\x41Z",
      "\x83\x83",
      "\x83\x83\x41",
      "\x83\x83\x61",
      "\x82\xa0",
      "a\x83\x41",
      "A\x83\x61",
      "\xe0\x40",
      "~",
  };
  auto sign = [](int x) { return (x > 0) - (x < 0); };
  for (const auto& a : names)
    for (const auto& b : names) {
      EXPECT_EQ(sign(CompareNames(a, b)), -sign(CompareNames(b, a))) << a << " / " << b;
      for (const auto& c : names)
        if (CompareNames(a, b) <= 0 && CompareNames(b, c) <= 0) {
          EXPECT_LE(CompareNames(a, c), 0) << a << " / " << b << " / " << c;
        }
    }
}

TEST(RapidStringList, BasicEditing) {
  TNameList list;
  list.Append("ntx");
  list.Append("nty");
  list.Append("NTX");  // no duplicate check
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.IdAt(0), Intern("ntx"));
  EXPECT_EQ(list.IdAt(2), list.IdAt(0));
  EXPECT_EQ(list.NameAt(2), "ntx");
  list.Delete(0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.NameAt(0), "nty");
  list.AppendId(kNameBody);
  EXPECT_EQ(list.NameAt(2), "_body");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Find(Intern("nty")), -1);
}

TEST(RapidStringList, FindTriesTheCacheThenSearchesFromTheEnd) {
  TNameList list;
  for (const char* n : {"ntf_a", "ntf_b", "ntf_a", "ntf_c"}) list.Append(n);
  const int32_t a = Intern("ntf_a"), b = Intern("ntf_b"), c = Intern("ntf_c"), missing = Intern("ntf_missing");

  int32_t cache = 0;  // a valid cache wins even where the search would find a later entry
  EXPECT_EQ(list.Find(a, &cache), 0);
  EXPECT_EQ(cache, 0);

  cache = -1;  // no cache: the search from the end finds the last one and caches it
  EXPECT_EQ(list.Find(a, &cache), 2);
  EXPECT_EQ(cache, 2);

  cache = 1;  // cache on another entry
  EXPECT_EQ(list.Find(c, &cache), 3);
  EXPECT_EQ(cache, 3);

  cache = 4;  // stale: just beyond the end
  EXPECT_EQ(list.Find(b, &cache), 1);
  EXPECT_EQ(cache, 1);

  cache = 1000;
  EXPECT_EQ(list.Find(c, &cache), 3);
  EXPECT_EQ(cache, 3);

  cache = 2;  // missing: -1 written back
  EXPECT_EQ(list.Find(missing, &cache), -1);
  EXPECT_EQ(cache, -1);

  // After a delete the cached index names another field: found again by search.
  cache = 3;
  list.Delete(1);  // a, a, c
  EXPECT_EQ(list.Find(c, &cache), 2);
  EXPECT_EQ(cache, 2);
  cache = 3;
  EXPECT_EQ(list.Find(c, &cache), 2);

  EXPECT_EQ(list.Find(b), -1);
  EXPECT_EQ(list.Find(a), 1);
}

}  // namespace
}  // namespace mevok::test
