// Reading and writing markup text files.
#include <gtest/gtest.h>

#include "markup_test_util.h"
#include "resources/markup/markup_error.h"
#include "resources/markup/markup_file.h"

namespace mevok {
namespace {

using namespace std::string_literals;
using test::MessageLog;
using test::ScratchDir;

TEST(ReadTextFile, EveryLineEndsWithCrLf) {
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
  EXPECT_EQ(ReadTextFile("./Kernel/../Kernel/Resource.mevokres", dir.path), "<x/>\r\n");
  EXPECT_TRUE(TextFileExists("KERNEL/resource.mevokres", dir.path));
  EXPECT_FALSE(TextFileExists("kernel", dir.path));  // a folder is no text file
}

TEST(ReadTextFile, AMissingFileIsReportedAndRaised) {
  ScratchDir dir;
  for (std::string path : {dir.File("missing.cmml"), dir.path}) {
    MessageLog log;
    try {
      ReadTextFile(path);
      ADD_FAILURE() << path;
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.what(), path + " is not found.");
    }
    EXPECT_EQ(log.messages, (std::vector<std::string>{path + " is not found."}));
  }
}

TEST(WriteTextLines, WritesEachEntryWithCrLfAndFailsCleanly) {
  ScratchDir dir;
  ASSERT_TRUE(WriteTextLines("out.txt", {"a", "b\r\nc", ""}, dir.path));
  EXPECT_EQ(dir.Read("out.txt"), "a\r\nb\r\nc\r\n\r\n");
  EXPECT_FALSE(WriteTextLines(dir.File("no/such/folder/out.txt"), {"a"}));
}

}  // namespace
}  // namespace mevok
