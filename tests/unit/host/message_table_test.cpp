// The message table: lookups ignoring case, empty replacements, keys with
// blanks, and the lazily read table of the program folder behind Msg.
#include "host/message_table.h"

#include <filesystem>

#include "host_fixture.h"
#include "runtime/msg.h"
#include "runtime/sjis.h"

namespace mevok {
namespace {

TEST(MessageTable, LooksUpTheEnglishTextIgnoringCase) {
  TMessageTable table;
  ASSERT_TRUE(table.LoadFile(std::string(MEVOK_TEST_DATA) + "/message_table.ini"));
  EXPECT_EQ(table.Size(), 6u);  // seven lines with '=', two of them with one key
  EXPECT_EQ(table.Lookup("Cancel"), Sjis("キャンセル"));
  EXPECT_EQ(table.Lookup("locale"), "ja");
  EXPECT_EQ(table.Lookup("Recursive Inheritance"), "Recursive Inheritance") << "empty replacement";
  EXPECT_EQ(table.Lookup(" is not found."), Sjis("が見つかりません。"));
  EXPECT_EQ(table.Lookup("is not found."), "is not found.") << "the blank is part of the key";
  EXPECT_EQ(table.Lookup("Version"), Sjis("版=2")) << "the key ends at the first '='";
  EXPECT_EQ(table.Lookup(Sjis("Version=版")), Sjis("Version=版")) << "a text with '=' is never replaced";
  EXPECT_EQ(table.Lookup("a line without the separator"), "a line without the separator");
  EXPECT_EQ(table.Lookup("Unknown"), "Unknown");
  // Of two lines with one key, the first in sorted order counts.
  EXPECT_EQ(table.Lookup("STOPPING"), "second");
}

TEST(MessageTable, MissingFileLeavesTheTableEmpty) {
  TMessageTable table;
  EXPECT_FALSE(table.LoadFile("/nonexistent/message.ini"));
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_EQ(table.Lookup("Cancel"), "Cancel");
}

class MessageLookup : public TScratchDir {
 protected:
  void TearDown() override {
    SetMessageLookup({});
    TScratchDir::TearDown();
  }
};

TEST_F(MessageLookup, MsgTranslatesThroughTheProgramFolderTable) {
  InstallMessageTable(root_.string());
  // The file is read at the first lookup, not at installation.
  std::filesystem::create_directories(root_ / "kernel");
  std::filesystem::copy_file(std::string(MEVOK_TEST_DATA) + "/message_table.ini",
                             root_ / "kernel/MESSAGE.ini");
  EXPECT_EQ(Msg("Cancel"), Sjis("キャンセル"));
  EXPECT_EQ(Msg("locale"), "ja");
  EXPECT_EQ(Msg("Stack Overflow."), "Stack Overflow.");
}

TEST_F(MessageLookup, WithoutTheFileEveryTextStaysEnglish) {
  InstallMessageTable(root_.string());
  EXPECT_EQ(Msg("Cancel"), "Cancel");
  EXPECT_EQ(Msg("locale"), "locale");
}

}  // namespace
}  // namespace mevok
