// The boot's class files kept in one file: taken by the rules of the class
// file itself, so an edited source is compiled again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "compiler/class_bundle.h"
#include "compiler/classfile.h"
#include "compiler/compile_class.h"
#include "compiler/compiler_state.h"
#include "host/script_files.h"
#include "mini_kernel.h"
#include "runtime/natives.h"

namespace mevok::test {
namespace {

namespace fs = std::filesystem;

class ClassBundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BindNativeTable(kObjectNatives, k.object);
    home = fs::temp_directory_path() / ("mevok_bundle_" + std::to_string(getpid()));
    fs::create_directories(home);
    savedHome = gRuntime.tree.homeDir;
    gRuntime.tree.homeDir = home.string();
    src = (home / "Kept.mevok").string();
    gCompiler.classFiles = TClassBundle{};
  }
  void TearDown() override {
    gCompiler.classFiles = TClassBundle{};
    gRuntime.tree.homeDir = savedHome;
    fs::remove_all(home);
  }
  // One boot: the class compiled from its source, its class file or the bundle.
  void Boot() {
    gCompiler.classFiles = TClassBundle{};
    cls.reset(new TClassRecord("Kept", src));
    EXPECT_TRUE(CompileClassSource(cls.get(), [&] { return Source(); }, true));
    EXPECT_TRUE(cls->compiled);
    gCompiler.classFiles.EndBoot();
  }
  std::string Source() {
    std::ifstream in(src);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Moves a file's time away from now, as a source saved earlier or later would be.
  static void Age(const std::string& file, std::chrono::seconds by) {
    fs::last_write_time(file, fs::file_time_type::clock::now() + by);
  }
  std::string ClassFile() const { return TempDir() + "/" + ClassFileName(src, gRuntime.tree.homeDir); }

  TMiniKernel k;
  fs::path home;
  std::string savedHome, src;
  std::unique_ptr<TClassRecord> cls;
};

TEST_F(ClassBundleTest, TheNextBootTakesTheClassFromTheBundle) {
  std::ofstream(src) << "extends Object; kept = 1;";
  Age(src, -std::chrono::hours(1));
  Boot();  // compiles and stores the class file
  EXPECT_FALSE(fs::exists(TClassBundle::FileName())) << "nothing was read from a class file yet";
  Boot();  // reads the class file
  ASSERT_TRUE(fs::exists(TClassBundle::FileName()));
  // Without its own file the class still loads: from the bundle.
  fs::remove(ClassFile());
  Boot();
  EXPECT_EQ(cls->FieldIndex("kept"), 0);
  EXPECT_FALSE(fs::exists(ClassFile())) << "not compiled again";
}

TEST_F(ClassBundleTest, AnEditedSourceIsCompiledAgainNotTakenFromTheBundle) {
  std::ofstream(src) << "extends Object; version = 1;";
  Age(src, -std::chrono::hours(1));
  Boot();
  Boot();
  ASSERT_TRUE(fs::exists(TClassBundle::FileName()));

  std::ofstream(src) << "extends Object; version = 2; more = 1;";
  Boot();
  EXPECT_EQ(cls->fieldNames.Count(), 2) << "the edited text";
  Boot();
  EXPECT_EQ(cls->fieldNames.Count(), 2) << "and again from its class file";
}

TEST_F(ClassBundleTest, ABundleCutShortOrForeignIsNotTaken) {
  std::ofstream(src) << "extends Object; kept = 1;";
  Age(src, -std::chrono::hours(1));
  Boot();
  Boot();
  std::ifstream in(TClassBundle::FileName(), std::ios::binary);
  const std::string whole(std::istreambuf_iterator<char>(in), {});
  TClassBundle reader;
  ASSERT_TRUE(reader.Parse(whole));
  for (std::size_t n = 0; n < whole.size(); ++n) {
    if (n == std::string_view("mevok class files 1\n").size()) continue;  // a bundle of no classes
    EXPECT_FALSE(reader.Parse(whole.substr(0, n))) << n;
  }
  EXPECT_FALSE(reader.Parse("mevok snippets 1\n"));

  // Cut short on disk, and the class's own file gone: it compiles from its source.
  std::ofstream(TClassBundle::FileName(), std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
  fs::remove(ClassFile());
  Boot();
  EXPECT_TRUE(fs::exists(ClassFile()));
}

}  // namespace
}  // namespace mevok::test
