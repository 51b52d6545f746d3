/*
 * Checks the export of a game folder as a web page, from reading the title and the options to the
 * files written. The file tests build a small home, web player and game under a temporary root,
 * run the export on them and read the results back. The web player is found through the
 * MEVOK_WEB_PLAYER environment variable or, when that is unset, in the home folder's web folder,
 * so the tests set and clear the variable around each run.
 */
#include "app/web_export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/options.h"

namespace mevok {
namespace {

namespace fs = std::filesystem;

TEST(WebExport, TitleComesFromTheProjectsTitleParameter) {
  struct TCase {
    const char* project;
    const char* title;
  };
  // Entities are decoded, double-byte text becomes UTF-8, and text already in UTF-8 is kept. An
  // empty, valueless or absent title gives the fallback name; the value of a following param must
  // not be taken for the title's.
  for (const TCase& c : {
           TCase{"<param name=\"title\" value=\"Star Patrol\"/>", "Star Patrol"},
           TCase{"<param name=\"title\" value=\"Tom &amp; Jerry &lt;2&gt;\"/>", "Tom & Jerry <2>"},
           TCase{"<param name=\"title\" value=\"\x83\x51\x81\x5B\x83\x80\"/>", "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0"},
           TCase{"<param name=\"title\" value=\"\xE3\x82\xB2\"/>", "\xE3\x82\xB2"},
           TCase{"<param name=\"title\" value=\"\"/>", "Folder"},
           TCase{"<param name=\"title\"/><param name=\"x\" value=\"not it\"/>", "Folder"},
           TCase{"<param name=\"mainPage\" value=\"$p\"/>", "Folder"},
       }) {
    EXPECT_EQ(ProjectTitle(c.project, "Folder"), c.title) << c.project;
  }
  // Both kinds of quote are escaped as well, so the result also fits inside an attribute.
  EXPECT_EQ(HtmlEscaped("<a href=\"x\">&'"), "&lt;a href=&quot;x&quot;&gt;&amp;&#39;");
}

TEST(WebExport, OptionTakesAGameAndAnOutputFolder) {
  std::string error;
  std::optional<TOptions> o = ParseOptions({"--export-web", "game", "out"}, &error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->exportGame, "game");
  EXPECT_EQ(o->exportOut, "out");
  // One folder is not enough: parsing fails and the message says which one is lacking.
  EXPECT_FALSE(ParseOptions({"--export-web", "game"}, &error));
  EXPECT_NE(error.find("output folder"), std::string::npos);
}

class WebExportFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("mevok_web_export_" + std::to_string(getpid()));
    fs::remove_all(root_);
    Write("home/kernel/resource.mevokres", "kernel");
    Write("player/mevok.js", "loader");
    Write("player/mevok.wasm", "wasm");
    // Holds each placeholder once, so the finished page shows all the replacements in a single
    // comparison.
    Write("player/index.html.in", "<title>@TITLE@</title><script>\"@NAME@\" \"@PAGE@\"</script>");
    Write("game/default.mevokprj", "<param name=\"title\" value=\"A <b> game\"/>");
    Write("game/files/highscore.txt", "999");
    setenv("MEVOK_WEB_PLAYER", (root_ / "player").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("MEVOK_WEB_PLAYER");
    fs::remove_all(root_);
  }
  void Write(const std::string& name, const std::string& text) {
    fs::create_directories((root_ / name).parent_path());
    std::ofstream(root_ / name) << text;
  }
  // A file that cannot be opened reads as an empty string, so a missing output fails the
  // comparison.
  std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  int Export(const std::string& game) {
    return ExportWeb((root_ / game).string(), (root_ / "out/page").string(), (root_ / "home").string());
  }
  fs::path root_;
};

TEST_F(WebExportFiles, WritesThePageItsDataAndAZipLeavingSavedFilesOut) {
  if (!fs::exists("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf")) GTEST_SKIP() << "no IPA Gothic installed";
  ASSERT_EQ(Export("game"), 0);
  fs::path out = root_ / "out/page";
  // The title comes out escaped, while the name and the page path use the game's folder name.
  EXPECT_EQ(Read(out / "index.html"),
            "<title>A &lt;b&gt; game</title><script>\"game\" \"/mevok/Games/game/default.mevokprj\"</script>");
  EXPECT_EQ(Read(out / "mevok.wasm"), "wasm");
  std::string data = Read(out / "game.data");
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // prefix.
  EXPECT_EQ(data.rfind("MEVOKPACK1\n", 0), 0u);
  EXPECT_NE(data.find("/mevok/kernel/resource.mevokres"), std::string::npos);
  EXPECT_NE(data.find("/mevok/Games/game/default.mevokprj"), std::string::npos);
  EXPECT_EQ(data.find("highscore"), std::string::npos);
  std::string zip = Read(root_ / "out/page.zip");
  EXPECT_EQ(zip.rfind("PK\x03\x04", 0), 0u);
  EXPECT_NE(zip.find("page/index.html"), std::string::npos);
}

TEST_F(WebExportFiles, FailsWithoutAGameOrAPlayer) {
  EXPECT_EQ(Export("nowhere"), 1);
  Write("empty/readme.txt", "");
  EXPECT_EQ(Export("empty"), 1);  // a folder without default.mevokprj
  // The home folder exists but holds only a kernel, so the player is refused for its contents.
  setenv("MEVOK_WEB_PLAYER", (root_ / "home").c_str(), 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Export("game"), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("MEVOK_WEB_PLAYER=" + (root_ / "home").string() + " holds no web player"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(root_ / "out/page.zip"));
}

// An installed player keeps the web player in its program folder's web/.
TEST_F(WebExportFiles, FindsTheWebPlayerInTheProgramFolder) {
  if (!fs::exists("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf")) GTEST_SKIP() << "no IPA Gothic installed";
  unsetenv("MEVOK_WEB_PLAYER");
  fs::copy(root_ / "player", root_ / "home/web");
  // Different bytes from the copied player show which file the export took.
  Write("home/web/mevok.wasm", "installed wasm");
  ASSERT_EQ(Export("game"), 0);
  EXPECT_EQ(Read(root_ / "out/page/mevok.wasm"), "installed wasm");
}

}  // namespace
}  // namespace mevok
