// Reading and writing markup text files.
#include <gtest/gtest.h>

#include "markup_test_util.h"
#include "resources/markup/markup_error.h"
#include "resources/markup/markup_file.h"
#include "runtime/sjis.h"

namespace mevok {
namespace {

using namespace std::string_literals;
using test::MessageLog;
using test::ScratchDir;

// Writes raw bytes into a scratch folder and checks the text ReadTextFile makes of them, or the
// error it both shows and throws. WriteTextLines is judged by the bytes that reach the disk. The
// two are linked by what was read before: a path read earlier is written back in the encoding
// found then, so the order of calls decides the result.
TEST(ReadTextFile, EveryLineEndsWithCrLf) {
  // LF, CR and the pair CR LF each count as one line end, so "\n\r\n\r" is three empty lines. A
  // last line without an end gets one, but an empty file stays empty. The s suffix keeps the NUL
  // inside the literal.
  struct Case {
    std::string content, text;
  } cases[] = {
      {"", ""},
      {"a", "a\r\n"},
      {"a\r\nb\r\n", "a\r\nb\r\n"},
      {"a\nb", "a\r\nb\r\n"},
      {"a\rb\r", "a\r\nb\r\n"},
      {"\n\r\n\r", "\r\n\r\n\r\n"},
      {"a\0b\n"s, "a\0b\r\n"s},
      {"\x83\x5c\r\n", "\x83\x5c\r\n"},  // a trail byte that looks like a backslash stays
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    dir.Write("f.txt", c.content);
    EXPECT_EQ(ReadTextFile(dir.File("f.txt")), c.text);
  }
}

TEST(ReadTextFile, ResolvesAgainstTheBaseFolderIgnoringLetterCase) {
  ScratchDir dir;
  dir.Write("Kernel/Resource.mevokres", "<x/>");
  EXPECT_EQ(ReadTextFile("kernel\\resource.MEVOKRES", dir.path), "<x/>\r\n");
  // "." and ".." parts are resolved as well as letter case.
  EXPECT_EQ(ReadTextFile("./Kernel/../Kernel/Resource.mevokres", dir.path), "<x/>\r\n");
  EXPECT_TRUE(TextFileExists("KERNEL/resource.mevokres", dir.path));
  EXPECT_FALSE(TextFileExists("kernel", dir.path));  // a folder is no text file
}

TEST(ReadTextFile, AMissingFileIsReportedAndRaised) {
  ScratchDir dir;
  // The second path is the scratch folder itself: it exists, yet gets the same message as a
  // missing file.
  for (std::string path : {dir.File("missing.cmml"), dir.path}) {
    MessageLog log;
    try {
      ReadTextFile(path);
      ADD_FAILURE() << path;
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.what(), path + " is not found.");
    }
    // Exactly one entry: the error is shown once, though it is also thrown.
    EXPECT_EQ(log.messages, (std::vector<std::string>{path + " is not found."}));
  }
}

TEST(WriteTextLines, WritesEachEntryWithCrLfAndFailsCleanly) {
  ScratchDir dir;
  ASSERT_TRUE(WriteTextLines("out.txt", {"a", "b\r\nc", ""}, dir.path));
  // A CR LF inside an entry is written as it stands, so "b\r\nc" fills two lines, and the empty
  // entry gives an empty line.
  EXPECT_EQ(dir.Read("out.txt"), "a\r\nb\r\nc\r\n\r\n");
  // Missing folders are not created; the failure comes back as false, not as an exception.
  EXPECT_FALSE(WriteTextLines(dir.File("no/such/folder/out.txt"), {"a"}));
}


// Sources and markup saved as UTF-8 are read as Shift-JIS text, and a file
// written back keeps the encoding it was read in.
TEST(ReadTextFile, Utf8FilesAreConvertedAndWrittenBackAsUtf8) {
  ScratchDir dir;
  const std::string line = "<globalvalue name=\"$title\" value=\"勇者の冒険\"/>";
  const struct {
    const char* name;
    std::string content;
  } files[] = {
      {"utf8.cmml", line + "\n"},
      {"bom.cmml", "\xEF\xBB\xBF" + line + "\n"},
      {"sjis.cmml", Sjis(line) + "\r\n"},
  };
  const std::string edited = Sjis("<globalvalue name=\"$title\" value=\"続・勇者の冒険\"/>");
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    dir.Write(f.name, f.content);
    EXPECT_EQ(ReadTextFile(dir.File(f.name)), Sjis(line) + "\r\n");
    ASSERT_TRUE(WriteTextLines(dir.File(f.name), {edited}));
    // The text handed over is Shift-JIS for all three files, so both UTF-8 files need it
    // converted, and the byte order mark returns only where it was read.
    std::string expected = std::string(f.name) == "sjis.cmml" ? edited : ToUtf8(edited);
    if (std::string(f.name) == "bom.cmml") expected = "\xEF\xBB\xBF" + expected;
    EXPECT_EQ(dir.Read(f.name), expected + "\r\n");
  }
  // A file the player never read is written in Shift-JIS.
  ASSERT_TRUE(WriteTextLines(dir.File("new.cmml"), {edited}));
  EXPECT_EQ(dir.Read("new.cmml"), edited + "\r\n");
}

TEST(ReadTextFile, AUtf8CharacterWithoutShiftJisFormIsReportedWithItsPlace) {
  ScratchDir dir;
  // The place counts lines and characters from 1: the seven characters of print(" stand before the
  // euro sign on the second line, hence 2:8.
  dir.Write("Menu.mevok", "extends Object;\nprint(\"\xE2\x82\xAC 5\");\n");
  const std::string path = dir.File("Menu.mevok");
  MessageLog log;
  try {
    ReadTextFile(path);
    ADD_FAILURE() << "read";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.what(), path + ":2:8: the character U+20AC has no Shift-JIS (CP932) form.");
  }
  EXPECT_EQ(log.messages, std::vector<std::string>{path + ":2:8: the character U+20AC has no Shift-JIS (CP932) form."});
}

}  // namespace
}  // namespace mevok
