#include <gtest/gtest.h>

#include "host/file_names.h"
#include "runtime/text_encoding.h"

namespace mevok {
namespace {

// A file name as the game gives it, in each encoding, and the name on disk
// (empty: refused, the name has no UTF-8 form).
struct TNameCase {
  TScriptEncoding encoding;
  const char* given;
  const char* onDisk;
};

class DiskNames : public ::testing::TestWithParam<TNameCase> {
 protected:
  void TearDown() override { gRuntime.scriptEncoding = TScriptEncoding::ShiftJis; }
};

TEST_P(DiskNames, AreUtf8OrRefused) {
  const TNameCase& c = GetParam();
  gRuntime.scriptEncoding = c.encoding;
  std::string out = "untouched";
  bool ok = DiskName(c.given, &out);
  if (*c.onDisk == 0) {
    EXPECT_FALSE(ok);
    EXPECT_EQ(out, "untouched");
  } else {
    EXPECT_TRUE(ok);
    EXPECT_EQ(out, c.onDisk);
  }
}

INSTANTIATE_TEST_SUITE_P(
    FileNames, DiskNames,
    ::testing::Values(TNameCase{TScriptEncoding::ShiftJis, "save.txt", "save.txt"},
                      // セーブ.txt in Shift-JIS bytes becomes its UTF-8 name.
                      TNameCase{TScriptEncoding::ShiftJis, "\x83\x5A\x81\x5B\x83\x75.txt",
                                "\xE3\x82\xBB\xE3\x83\xBC\xE3\x83\x96.txt"},
                      TNameCase{TScriptEncoding::ShiftJis, "bad\x81.txt", ""},
                      // In a UTF-8 project the name is UTF-8 already.
                      TNameCase{TScriptEncoding::Utf8, "caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
                      TNameCase{TScriptEncoding::Utf8, "\xE3\x82\xBB\xE3\x83\xBC\xE3\x83\x96.txt",
                                "\xE3\x82\xBB\xE3\x83\xBC\xE3\x83\x96.txt"},
                      TNameCase{TScriptEncoding::Utf8, "broken\xC3.txt", ""}));

}  // namespace
}  // namespace mevok
