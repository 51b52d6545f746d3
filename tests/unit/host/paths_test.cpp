// The path algebra over Linux paths, '\' and '/' alike as separators. Several
// cases put a double-byte character whose second byte is '\' (表, ソ) at the
// places where a byte-wise scan would cut the path.
#include "host/paths.h"

#include <gtest/gtest.h>

#include <string>

#include "host/directory.h"
#include "host/sjis_text.h"
#include "runtime/sjis.h"

namespace mevok {
namespace {

struct TPathCase {
  const char* a;
  const char* b;
  const char* expected;
};

TEST(Paths, ResolvePath) {
  const TPathCase kCases[] = {
      {R"(..\img\a.bmp)", "/game/usr", "/game/img/a.bmp"},
      {R"(a\\b)", "/x", "/x/a//b"},   // the empty piece stays
      {R"(..\..\..\f)", "/a", "/f"},  // above the root stays at the root
      {"img/a.bmp", "/game/usr/", "/game/usr/img/a.bmp"},
      {R"(.\a\.\b\)", "/x", "/x/a/b"},
      {R"(表\ソ.bmp)", "/x", "/x/表/ソ.bmp"},
      {R"(..\a)", "/x/表", "/x/a"},
      {"a", "/", "/a"},
      {"/abs/p", "/x", "/abs/p"},
      {R"(\abs\p)", "/x", "/abs/p"},
      {"", "/x", ""},
      {"a", "", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ResolvePath(Sjis(c.a), Sjis(c.b)), Sjis(c.expected)) << c.a << " against " << c.b;
  }
}

TEST(Paths, MakeRelative) {
  const TPathCase kCases[] = {
      {"/game/img/a.bmp", "/game/usr", R"(..\img\a.bmp)"},
      {"/game/usr/p/a.bmp", "/game/usr/", R"(p\a.bmp)"},
      {"/game/usr/ソ/a.bmp", "/game/usr", R"(ソ\a.bmp)"},  // a trail byte that looks like '\'
      {"/game/usr2/a.bmp", "/game/usr", R"(..\usr2\a.bmp)"},
      {"/Game/Usr/p/a.bmp", "/game/usr", R"(p\a.bmp)"},  // the path's own spelling is kept
      {"/game/usr", "/game/usr/", ""},
      {"/game", "/game/usr", R"(..\)"},
      {"/game/表/ソ.bmp", "/game/usr", R"(..\表\ソ.bmp)"},
      {"/x.bmp", "/game", "/x.bmp"},  // only the root in common: stays absolute
      {R"(rel\a)", "/game", R"(rel\a)"},
      {"", "/game", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(MakeRelative(Sjis(c.a), Sjis(c.b)), Sjis(c.expected)) << c.a << " against " << c.b;
  }
}

TEST(Paths, RelativeAndBackResolvesToTheSameFile) {
  for (const char* path : {"/game/img/a.bmp", "/game/usr/sub/b.png", "/game", "/other/c.wav"}) {
    std::string rel = MakeRelative(path, "/game/usr");
    EXPECT_TRUE(SamePath(ResolvePath(rel, "/game/usr"), path)) << path << " via " << rel;
  }
}

TEST(Paths, ParentDirAndTrailingSlash) {
  const TPathCase kCases[] = {
      {"/a/b", nullptr, "/a"},  {"/a/b/", nullptr, "/a"},      {"/a", nullptr, ""},      {"a", nullptr, ""},
      {R"(a\b)", nullptr, "a"}, {"/a/表/b", nullptr, "/a/表"}, {"/a/表", nullptr, "/a"},
  };
  for (const auto& c : kCases) EXPECT_EQ(ParentDir(Sjis(c.a)), Sjis(c.expected)) << c.a;
  EXPECT_EQ(StripTrailingSlash("/a/"), "/a");
  EXPECT_EQ(StripTrailingSlash(R"(/a\)"), "/a");
  EXPECT_EQ(StripTrailingSlash(Sjis("/a/表")), Sjis("/a/表")) << "a trail byte is not a separator";
}

TEST(Paths, Containment) {
  EXPECT_FALSE(IsInside("/abc", "/ab"));
  EXPECT_TRUE(IsInside("/ab/c", "/AB"));
  EXPECT_TRUE(IsInside("/ab", "/ab/"));
  EXPECT_TRUE(IsInside(R"(/ab\c)", "/ab"));
  EXPECT_FALSE(IsInside("/ab", "/ab/c"));
  EXPECT_FALSE(IsInside(Sjis("/表x"), Sjis("/表"))) << "no separator after the folder";

  EXPECT_TRUE(SamePath("/A/b/", R"(/a\B)"));
  EXPECT_TRUE(SamePath(Sjis("/a/表"), Sjis("/a/表/")));
  EXPECT_FALSE(SamePath("/a", "/ab"));
  // Case is folded for ASCII letters only, never for a trail byte: ア is 83 41, ヂ is 83 61.
  EXPECT_FALSE(SamePath(Sjis("/ア"), Sjis("/ヂ")));

  EXPECT_EQ(CommonAncestor("/g/a/x", "/g/b"), "/g");
  EXPECT_EQ(CommonAncestor("/g/a", "/g/a/b"), "/g/a");
  EXPECT_EQ(CommonAncestor("/g/a/b", "/G/A"), "/G/A");
  EXPECT_EQ(CommonAncestor("", "/g"), "");
}

TEST(Paths, NamesAndPrefixes) {
  EXPECT_EQ(BaseNameNoExt("/a/b/file.tar.gz"), "file.tar");
  EXPECT_EQ(BaseNameNoExt(R"(\dir.x\file)"), "file");
  EXPECT_EQ(BaseNameNoExt("noext"), "noext");
  EXPECT_EQ(BaseNameNoExt(Sjis("/x/表.bmp")), Sjis("表"));
  EXPECT_EQ(FileNameOf(Sjis(R"(a\表)")), Sjis("表"));

  EXPECT_TRUE(IsAbsolutePath("/a"));
  EXPECT_TRUE(IsAbsolutePath(R"(\a)"));
  EXPECT_FALSE(IsAbsolutePath("a/b"));
  EXPECT_FALSE(IsAbsolutePath(""));

  EXPECT_TRUE(StartsWithText(R"(Kernel\x)", "kernel"));
  EXPECT_FALSE(StartsWithText("abc", ""));
  EXPECT_FALSE(StartsWithText("ab", "abc"));
}

// The bytes at the edges of the lead ranges (0x81-0x9F, 0xE0-0xFC) before a
// '\\' or a letter: after a lead byte it is the second byte of a character,
// never a separator, never folded, and the pair is one character.
TEST(Paths, LeadByteEdgesKeepTheirSecondByte) {
  for (unsigned char byte : {0x7F, 0x80, 0x81, 0x9F, 0xA0, 0xDF, 0xE0, 0xFC, 0xFD}) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int(byte));
    const bool lead = byte == 0x81 || byte == 0x9F || byte == 0xE0 || byte == 0xFC;  // of the bytes here
    const std::string b(1, static_cast<char>(byte));
    EXPECT_EQ(ToFileSystemSeparators(b + "\\x"), b + (lead ? "\\x" : "/x"));
    EXPECT_EQ(FileNameOf("/d/" + b + "\\x"), lead ? b + "\\x" : "x");
    EXPECT_EQ(SamePath("/d/" + b + "A", "/d/" + b + "a"), !lead);
    EXPECT_EQ(SameTextNoCase(b + "A", b + "a"), !lead);
    EXPECT_EQ(MatchWildcard(b + "A", "?"), lead);
  }
}

}  // namespace
}  // namespace mevok
