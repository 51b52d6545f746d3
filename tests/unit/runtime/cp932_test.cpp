// The player's own table of code page 932 against the C library's converter
// (the desktop's): the same character for every code and the same code for
// every character, so a build without that converter (the browser's) reads
// and writes the same bytes.
#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "runtime/sjis.h"
#include "runtime/text_encoding.h"

namespace mevok {
namespace {

// The C library's conversion of `in`, or nullopt when it refuses any of it.
std::optional<std::string> Iconv(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(16, '\0');
  char* src = const_cast<char*>(in.data());
  char* dst = out.data();
  std::size_t srcLeft = in.size(), dstLeft = out.size();
  bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1) && srcLeft == 0;
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(out.size() - dstLeft);
  return out;
}

TEST(Cp932, ReadsEveryCodeAsTheCLibraryDoes) {
  int checked = 0;
  for (int lead = 0; lead < 256; ++lead) {
    std::string one(1, static_cast<char>(lead));
    if (IsSjisLead(lead)) {
      for (int trail = 0; trail < 256; ++trail) {
        std::string code = one + static_cast<char>(trail);
        std::optional<std::string> want = Iconv("UTF-8", "CP932", code);
        std::string got;
        // A pair that is no character: the lead byte is no character alone.
        if (want && Utf8Length(*want) == 1) {
          ASSERT_TRUE(Cp932ToUtf8(code, &got)) << std::hex << lead << " " << trail;
          ASSERT_EQ(got, *want) << std::hex << lead << " " << trail;
          ++checked;
        } else {
          std::size_t length = 0;
          EXPECT_EQ(Cp932CharAt(code, 0, &length), 0xFFFFu) << std::hex << lead << " " << trail;
          EXPECT_EQ(length, 1u);
        }
      }
    } else {
      std::optional<std::string> want = Iconv("UTF-8", "CP932", one);
      EXPECT_EQ(ToUtf8(one), want ? *want : "\xEF\xBF\xBD") << std::hex << lead;
    }
  }
  EXPECT_GT(checked, 9000);  // the whole double-byte table was compared
}

TEST(Cp932, WritesEveryCharacterAsTheCLibraryDoes) {
  for (uint32_t c = 1; c < 0x110000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    if (c == 0x30000) c = 0xE0000;  // nothing between has a code
    if (c == 0xE0100) break;
    std::string utf8 = Utf8Of(c);
    std::optional<std::string> want = Iconv("CP932", "UTF-8", utf8);
    ASSERT_EQ(Sjis(utf8), want ? *want : "?") << std::hex << c;
    ASSERT_EQ(HasCp932Form(utf8), want.has_value()) << std::hex << c;
  }
}

TEST(Cp932, VendorRowsChoicesAndBrokenText) {
  struct TCase {
    const char* sjis;
    const char* utf8;
  };
  for (const TCase& c : {
           TCase{"\x87\x40\x87\x54", "①Ⅰ"},       // the NEC row
           TCase{"\xFA\x40\xFA\x55", "ⅰ￤"},       // the IBM rows
           TCase{"\x5C\x7E\xB1", "\\~ｱ"},         // ASCII as it is, a half-width kana
           TCase{"\xF0\x40", "\xEE\x80\x80"},     // the user-defined area, U+E000
       }) {
    EXPECT_EQ(ToUtf8(c.sjis), c.utf8) << c.utf8;
  }
  // One code of the several that read as a character.
  EXPECT_EQ(Sjis("ⅰ∵¬"), "\xFA\x40\x81\xE6\x81\xCA");
  EXPECT_EQ(Sjis("¥"), "\x5C");
  // Broken Shift-JIS: one U+FFFD per byte that starts no character; broken
  // UTF-8 and characters without a code: one '?' each.
  EXPECT_EQ(ToUtf8("a\x85\x40z\x81"), "a\xEF\xBF\xBD@z\xEF\xBF\xBD");
  EXPECT_EQ(Sjis("a\xF0\x9F\x98\x80" "b\xC3"), "a?b?");
  std::string utf8;
  EXPECT_FALSE(Cp932ToUtf8("ok\x81", &utf8));
}

}  // namespace
}  // namespace mevok
