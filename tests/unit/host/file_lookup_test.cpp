// Case-insensitive file lookup, file ages, folder creation, importing into a
// project, and the directory lister.
#include "host/file_lookup.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <sstream>

#include "host/directory.h"
#include "host_fixture.h"
#include "runtime/sjis.h"

namespace mevok {
namespace {

using FileLookup = TScratchDir;

// Segments are matched from the front, with the backslash taken as a separator too. Once a segment
// has no match, the rest stays as written.
TEST_F(FileLookup, MissingSegmentsMatchIgnoringCase) {
  MakeFile("Kernel/Message.INI");
  MakeFile("Usr/default.mevokprj");
  EXPECT_EQ(LookupPath(Path("kernel/message.ini")), Path("Kernel/Message.INI"));
  EXPECT_EQ(LookupPath(Path(R"(USR\Default.MevokPrj)")), Path("Usr/default.mevokprj"));
  EXPECT_EQ(LookupPath(Path("Kernel/Message.INI")), Path("Kernel/Message.INI"));
  // What exists is matched, the rest kept as written: fit for creating a file.
  EXPECT_EQ(LookupPath(Path("KERNEL/new.cls")), Path("Kernel/new.cls"));
  EXPECT_EQ(LookupPath(Path("nothere/Kernel/x")), Path("nothere/Kernel/x"));
  EXPECT_TRUE(FileExists(Path("kernel/MESSAGE.ini")));
  EXPECT_FALSE(FileExists(Path("kernel")));
  EXPECT_TRUE(DirExists(Path("KERNEL")));
  EXPECT_FALSE(DirExists(Path("kernel/message.ini")));
}

// The three folders differ only in case, so the test needs a file system that tells case apart. An
// exact name wins; otherwise the first match in byte order counts, where capitals come before
// small letters.
TEST_F(FileLookup, ExactMatchFirstThenFirstInSortedOrder) {
  MakeFile("kernel/a.txt", "lower");
  MakeFile("Kernel/a.txt", "upper");
  MakeFile("KERNEL/a.txt", "caps");
  EXPECT_EQ(LookupPath(Path("kernel/a.txt")), Path("kernel/a.txt"));
  EXPECT_EQ(LookupPath(Path("Kernel/A.TXT")), Path("Kernel/a.txt"));
  EXPECT_EQ(LookupPath(Path("kERNEL/a.txt")), Path("KERNEL/a.txt"));  // "KERNEL" < "Kernel" < "kernel"
}

TEST_F(FileLookup, DoubleByteNamesAreNotFoldedInsideACharacter) {
  MakeFile(Sjis("ア.txt"));  // 83 41: a trail byte that reads as 'A'
  EXPECT_TRUE(FileExists(Path(Sjis("ア.TXT"))));
  // Folding byte by byte would turn 41 into 61 and take one character for the other.
  EXPECT_FALSE(FileExists(Path(Sjis("ヂ.txt"))));  // 83 61
}

TEST_F(FileLookup, FileAgeIsThePackedLocalTime) {
  MakeFile("Temp/a.cls");
  struct tm when = {};
  when.tm_year = 2024 - 1900;
  when.tm_mon = 3 - 1;
  when.tm_mday = 5;
  when.tm_hour = 14;
  when.tm_min = 37;
  when.tm_sec = 59;
  // Lets mktime work out whether summer time applies, so that the local time read back is the one
  // set here.
  when.tm_isdst = -1;
  struct timespec times[2] = {{mktime(&when), 0}, {mktime(&when), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, Path("Temp/a.cls").c_str(), times, 0), 0);

  // Years count from 1980, 2024 - 1980 = 44, and seconds are kept in steps of two, 59 / 2 = 29. A
  // change within the same two seconds therefore gives the same age.
  const int32_t expected =
      static_cast<int32_t>((44u << 25) | (3u << 21) | (5u << 16) | (14u << 11) | (37u << 5) | 29u);
  EXPECT_EQ(FileAge(Path("Temp/a.cls")), expected);
  EXPECT_EQ(FileAge(Path("temp/A.CLS")), expected);
  // A missing file and a folder both give -1.
  EXPECT_EQ(FileAge(Path("Temp/missing.cls")), -1);
  EXPECT_EQ(FileAge(Path("Temp")), -1);
  EXPECT_EQ(PackFileDate(0), 0) << "before 1980";
}

// Existing segments are matched ignoring case before anything is created, so the new folders grow
// inside Temp and no second temp appears beside it.
TEST_F(FileLookup, ForceFoldersReusesFoldersOfAnotherCase) {
  MakeDir("Temp");
  EXPECT_TRUE(ForceFolders(Path(R"(temp\a\b)")));
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "Temp/a/b"));
  EXPECT_FALSE(std::filesystem::exists(root_ / "temp"));
  EXPECT_TRUE(ForceFolders(Path("Temp/a/b")));  // already there
  MakeFile("file");
  // A file standing where a folder is needed makes the call fail.
  EXPECT_FALSE(ForceFolders(Path("file/sub")));
}

// A file already under the project keeps its path. One from outside is copied to the top of the
// project under its own name, replacing a file of that name, and a missing source gives an empty
// path.
TEST_F(FileLookup, ImportIntoProjectCopiesOnlyOutsideFiles) {
  MakeFile("game/img/inside.bmp");
  MakeFile("elsewhere/outside.bmp", "new");
  MakeFile("game/outside.bmp", "old");
  EXPECT_EQ(ImportIntoProject(Path("game/img/inside.bmp"), Path("game")), Path("game/img/inside.bmp"));
  EXPECT_EQ(ImportIntoProject(Path("elsewhere/outside.bmp"), Path("game/")), Path("game/outside.bmp"));
  std::ifstream copy(Path("game/outside.bmp"));
  std::stringstream content;
  content << copy.rdbuf();
  EXPECT_EQ(content.str(), "new");
  EXPECT_EQ(ImportIntoProject(Path("elsewhere/missing.bmp"), Path("game")), "");
}

using Directory = TScratchDir;

// Folder listings come in no promised order, so names are sorted before they are compared.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST_F(Directory, ListsMatchingFilesAndEveryFolder) {
  MakeFile("img/a.bmp");
  MakeFile("img/B.BMP");
  MakeFile("img/.hidden.bmp");
  MakeFile("img/c.png");
  MakeDir("img/sub");
  MakeDir("img/x.bmp");
  TDirectory bmp(Path("IMG/*.bmp"));
  EXPECT_EQ(Sorted(bmp.files), (std::vector<std::string>{".hidden.bmp", "B.BMP", "a.bmp"}));
  EXPECT_EQ(Sorted(bmp.dirs), (std::vector<std::string>{"sub", "x.bmp"}));
  EXPECT_EQ(TDirectory(Path("img/*.*")).files.size(), 4u);
  EXPECT_EQ(Sorted(TDirectory(Path(R"(img\?.bmp)")).files), (std::vector<std::string>{"B.BMP", "a.bmp"}));
  TDirectory none(Path("missing/*.bmp"));
  EXPECT_TRUE(none.files.empty() && none.dirs.empty());
}

// A double-byte character counts as one for '?', and its second byte is not compared as a letter:
// ア is 83 41, yet 'a' does not match it. The pattern *.* also takes a name without a dot. For *ab
// on aaab the star has to try again after an 'a' that no 'b' follows.
TEST(Wildcard, MatchesByCharacterIgnoringCase) {
  struct {
    const char* name;
    const char* pattern;
    bool match;
  } const kCases[] = {
      {"ABC.Bmp", "*.bmp", true}, {"abc", "*b*", true},         {"abc", "a*c*", true},
      {"x", "*.*", true},         {"ab", "a?", true},           {"a", "a?", false},
      {"表.txt", "?.txt", true},  {"表示.txt", "?.txt", false}, {"abc.bmp", "*.png", false},
      {"aaab", "*ab", true},      {"ア", "a", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(MatchWildcard(Sjis(c.name), Sjis(c.pattern)), c.match) << c.name << " ~ " << c.pattern;
  }
}

}  // namespace
}  // namespace mevok
