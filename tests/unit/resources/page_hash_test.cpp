// The page hash and the enumeration of the files a resource tree comes from.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "markup_test_util.h"
#include "resources/page_hash.h"
#include "runtime/report.h"
#include "runtime/resource.h"

namespace mevok {
namespace {

// Installs itself as the reporter for its lifetime. Console text and errors go into the same list,
// so comparing lines exactly also shows that no error was reported.
class TConsoleLog : public TReporter {
 public:
  TConsoleLog() { SetReporter(this); }
  ~TConsoleLog() override { SetReporter(nullptr); }
  std::vector<std::string> lines;
  void ConsolePrint(std::string_view text, const TTrace&) override { lines.emplace_back(text); }
  void ErrorReport(std::string_view text, const TTrace&, bool) override { lines.emplace_back(text); }
};

TEST(PageHash, IsTheCrc32OfTheFileAndSaysSo) {
  test::ScratchDir dir;
  TConsoleLog log;
  dir.Write("page.cmml", "123456789");
  // The well-known CRC-32 check value for the nine digits "123456789".
  EXPECT_EQ(PageHash(dir.File("page.cmml")), 0xCBF43926u);
  EXPECT_EQ(log.lines, std::vector<std::string>{"hashCode .." + dir.File("page.cmml")});
}

TEST(PageHash, ReadsAFileNamedInAnotherCaseAndNoFolder) {
  test::ScratchDir dir;
  TConsoleLog log;
  dir.Write("Page.CMML", "123456789");
  EXPECT_EQ(PageHash(dir.File("page.cmml")), 0xCBF43926u);
  std::filesystem::create_directory(dir.File("folder.cmml"));
  EXPECT_EQ(PageHash(dir.File("folder.cmml")), 0u);
  // The line carries the path as it was asked for, not the spelling on disk. The folder gives 0
  // and adds no line of its own.
  EXPECT_EQ(log.lines, std::vector<std::string>{"hashCode .." + dir.File("page.cmml")});
}

TEST(PageHash, SkipsMissingFilesAndExactlyTheDllAndMidExtensions) {
  test::ScratchDir dir;
  TConsoleLog log;
  struct Case {
    const char* name;
    bool hashed;
  };
  // The extension is what follows the last dot and is compared with its case: "mid" has no dot,
  // "song.midi" goes on too long and "a.mid.txt" ends in txt, so these are hashed, as are the
  // upper-case spellings.
  const Case cases[] = {
      {"song.mid", false}, {"lib.dll", false}, {"song.MID", true}, {"lib.Dll", true},
      {"song.midi", true}, {"mid", true},      {"a.mid.txt", true},
  };
  for (const Case& c : cases) {
    dir.Write(c.name, "content");
    // A result of 0 stands for a file that was not hashed.
    EXPECT_EQ(PageHash(dir.File(c.name)) != 0, c.hashed) << c.name;
  }
  EXPECT_EQ(PageHash(dir.File("missing.cmml")), 0u);
  EXPECT_EQ(PageHash(""), 0u);
}

TEST(PageHash, ChangesWithAnyByteAndItsPosition) {
  test::ScratchDir dir;
  TConsoleLog log;
  const std::string base = "<resourcelist name=\"usr\"></resourcelist>";
  dir.Write("p.cmml", base);
  const uint32_t original = PageHash(dir.File("p.cmml"));
  EXPECT_EQ(PageHash(dir.File("p.cmml")), original);  // the same on every call
  // One flipped bit at a time. A CRC-32 detects every single-bit change, so the inequality is
  // guaranteed and does not depend on luck with the chosen text.
  for (std::size_t i = 0; i < base.size(); ++i) {
    std::string changed = base;
    changed[i] ^= 0x01;
    dir.Write("p.cmml", changed);
    EXPECT_NE(PageHash(dir.File("p.cmml")), original) << "byte " << i;
  }
  dir.Write("p.cmml", "ab");
  uint32_t ab = PageHash(dir.File("p.cmml"));
  dir.Write("p.cmml", "ba");
  // Both files hold the same two bytes, so a plain byte sum could not tell them apart.
  EXPECT_NE(PageHash(dir.File("p.cmml")), ab);
}

TEST(PageFileEnum, KeepsEachSourceOnceAndSumsTheirHashes) {
  test::ScratchDir dir;
  TConsoleLog log;
  dir.Write("a.cmml", "first");
  dir.Write("b.mevok", "second");
  TResourceList root("root", "");
  root.Add(new TResource("a", dir.File("a.cmml")));
  auto* folder = new TResourceList("sub", "");
  root.Add(folder);
  folder->Add(new TResource("none", ""));
  folder->Add(new TResource("b", dir.File("b.mevok")));
  folder->Add(new TResource("again", dir.File("A.CMML")));  // the same file, other case
  folder->Add(new TResource("gone", dir.File("gone.bmp")));

  TPageFileList files;
  root.Accept(files);
  // The list keeps the order of the walk and the first spelling of a.cmml. The resource with an
  // empty source is left out, while gone.bmp is listed although no such file exists.
  EXPECT_EQ(files.Files(), (std::vector<std::string>{dir.File("a.cmml"), dir.File("b.mevok"), dir.File("gone.bmp")}));
  // The missing gone.bmp adds 0, and a.cmml counts once although two resources name it.
  EXPECT_EQ(files.HashSum(), PageHash(dir.File("a.cmml")) + PageHash(dir.File("b.mevok")));
}

}  // namespace
}  // namespace mevok
