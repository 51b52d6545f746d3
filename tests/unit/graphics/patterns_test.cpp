/*
 * Checks that sheet files are cut into patterns, that cut sets are kept by path until the file's
 * age changes, and that several sets share one running pattern numbering. The fixture draws small
 * sheets into a folder of its own, PatternCache() loads and keeps the sets, and Patterns() is
 * given pointers to them. Both are shared by the whole process, so the fixture empties them before
 * and after a test.
 */
#include "graphics/patterns.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <filesystem>
#include <fstream>

#include "graphics/image_file.h"
#include "runtime/errors.h"
#include "sheet_fixture.h"

namespace mevok {
namespace {

namespace fs = std::filesystem;

class PatternFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("mevok_patterns_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    PatternCache().Clear();
    Patterns().Clear();
  }
  // Patterns() holds pointers to sets that came from PatternCache(), so it is emptied before the
  // cache.
  void TearDown() override {
    Patterns().Clear();
    PatternCache().Clear();
    fs::remove_all(dir_);
  }
  // Draws a row of 4 x 4 red patterns, 8 pixels apart, and saves it in the format the name's
  // ending asks for. Three patterns take 8 * 3 + 2 = 26 columns, and the last one starts at 2 + 8
  // * 2 = 18.
  std::string Sheet(const std::string& name, int patterns) {
    auto s = test::Picture(8 * patterns + 2, 8, test::kBlack);
    for (int i = 0; i < patterns; ++i) test::Outline(*s, {2 + 8 * i, 2, 6 + 8 * i, 6}, test::kMagenta, test::kRed);
    std::string path = (dir_ / name).string();
    if (name.ends_with(".bmp"))
      EXPECT_TRUE(SaveBmp(*s, {0, 0, s->Width(), s->Height()}, path));
    else
      EXPECT_TRUE(SavePng(*s, s->Width(), s->Height(), path));
    return path;
  }
  fs::path dir_;
};

TEST_F(PatternFiles, PngAndBmpSheetsAreCutAndCachedUntilTheirAgeChanges) {
  for (const char* name : {"a.png", "b.bmp"}) {
    std::string path = Sheet(name, 3);
    TPatternSet* first = PatternCache().MakeSet(path);
    ASSERT_EQ(first->Count(), 3) << name;
    EXPECT_EQ(first->Pattern(2).rect, (TRect{18, 2, 22, 6}));
    EXPECT_EQ(PatternCache().MakeSet(path), first);
    bool current = false;
    EXPECT_EQ(PatternCache().Cached(path, &current), first);
    EXPECT_TRUE(current);

    // An older stamp is a different age: the file is cut again.
    Sheet(name, 2);
    // Rewriting the file moments after the first save may leave its stamp unchanged, so the test
    // sets one far in the past.
    struct timeval times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
    PatternCache().Cached(path, &current);
    EXPECT_FALSE(current);
    EXPECT_EQ(PatternCache().MakeSet(path)->Count(), 2) << name;
  }
}

TEST_F(PatternFiles, DamagedAndTruncatedFilesAreReportedWithTheirName) {
  std::string good = Sheet("good.bmp", 1);
  std::ifstream in(good, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  struct TCase {
    const char* name;
    std::string content;
  };
  for (const TCase& c : {TCase{"junk.png", "\x89PNG\r\n\x1a\nnot really"}, TCase{"cut.bmp", bytes.substr(0, 60)},
                         TCase{"empty.png", ""}}) {
    std::string path = (dir_ / c.name).string();
    std::ofstream(path, std::ios::binary) << c.content;
    try {
      PatternCache().MakeSet(path);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const ERuntimeError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    // A failed load leaves no entry behind in the cache.
    EXPECT_EQ(PatternCache().Cached(path, nullptr), nullptr) << c.name;
  }
}

TEST_F(PatternFiles, NumberingRunsThroughTheSetsAndTruncates) {
  TPatternSet* a = PatternCache().MakeSet(Sheet("a.png", 3));
  TPatternSet* b = PatternCache().MakeSet(Sheet("b.png", 2));
  // The same sheet twice (two cpattern entries): two copies in the numbering, one cut set.
  Patterns().Append(a);
  Patterns().Append(b);
  Patterns().Append(a);
  EXPECT_EQ(Patterns().Total(), 8);
  // The entries take the numbers 0 to 2, 3 to 4 and 5 to 7, so 6 is the second pattern of the
  // third entry.
  TPatternRef r = Patterns().Lookup(6);
  EXPECT_EQ(r.set, a);
  EXPECT_EQ(r.setIndex, 2);
  EXPECT_EQ(r.index, 1);
  EXPECT_FALSE(Patterns().Lookup(8));
  EXPECT_FALSE(Patterns().Lookup(-1));
  // Number 4 is the second pattern of b; a number past the end has size 0.
  EXPECT_EQ(Patterns().Width(4), 4);
  EXPECT_EQ(Patterns().Height(99), 0);
  Patterns().Truncate(4);  // in the second set: it and the third go
  EXPECT_EQ(Patterns().Total(), 3);
  Patterns().Truncate(0);
  EXPECT_EQ(Patterns().Total(), 0);
}

}  // namespace
}  // namespace mevok
