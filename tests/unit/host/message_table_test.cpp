// The message table: lookups ignoring case, empty replacements, keys with
// blanks, and the lazily read table of the program folder behind Msg.
#include "host/message_table.h"

#include <filesystem>
#include <fstream>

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

namespace mevok {
namespace {

// The English table the kernel folder ships: readable texts for every key.
TEST(ShippedMessageTable, GivesReadableEnglish) {
  TMessageTable table;
  ASSERT_TRUE(table.LoadFile(std::string(MEVOK_TEST_DATA) + "/../../home/kernel/message.ini"));
  // A key word that a name follows gets its space.
  for (const char* key : {"Method", "Variable", "Class", "Value", "SuperClass", " Field", " Method", "Class File",
                          "native Method", ": Class", "Runtim Error:"})
    EXPECT_EQ(table.Lookup(key).back(), ' ') << key;
  EXPECT_EQ(table.Lookup(Sjis("Native関数")), "Native function ");
  EXPECT_EQ(table.Lookup(Sjis("はありません。")), " does not exist.");
  // Misspellings mended.
  EXPECT_EQ(table.Lookup("Runtim Error:"), "Runtime Error: ");
  EXPECT_EQ(table.Lookup("Loading Enviroment Values"), "Loading Environment Values");
  EXPECT_EQ(table.Lookup("Resouce Ref Error"), "Resource reference error");
  // No Japanese in the English texts.
  std::ifstream in(std::string(MEVOK_TEST_DATA) + "/../../home/kernel/message.ini", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    for (unsigned char c : line.substr(eq + 1)) EXPECT_LT(c, 0x80) << line;
  }
}

}  // namespace
}  // namespace mevok
