/*
 * Loads libraries by file name at run time and checks both ways a failure can end. With
 * TNeed::Optional, Find answers null and Error holds the reason. With TNeed::Required, the same
 * failure prints the reason and ends the process with status 1.
 */
#include "lazy_libs/lazy_library.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace mevok {
namespace {

using TNeed = TLazyLibrary::TNeed;

TEST(LazyLibrary, FindsTheLibrarysOwnFunction) {
  TLazyLibrary zlib("libz.so.1", TNeed::Optional);
  auto crc = reinterpret_cast<decltype(&crc32)>(zlib.Find("crc32"));
  ASSERT_NE(crc, nullptr);
  // The first argument is the starting checksum, which is 0 for new data.
  EXPECT_EQ(crc(0, reinterpret_cast<const Bytef*>("abc"), 3), 0x352441C2u);
  EXPECT_EQ(zlib.Error(), "");
}

TEST(LazyLibrary, AnOptionalOneMissingFailsItsCallersWithTheReason) {
  TLazyLibrary absent("libmevok-absent.so.0", TNeed::Optional);
  EXPECT_EQ(absent.Find("anything"), nullptr);
  EXPECT_NE(absent.Error().find("cannot load libmevok-absent.so.0"), std::string::npos) << absent.Error();
  EXPECT_EQ(absent.Find("anything"), nullptr);  // asked again: still no crash, no second attempt needed

  TLazyLibrary zlib("libz.so.1", TNeed::Optional);
  EXPECT_EQ(zlib.Find("no_such_function"), nullptr);
  EXPECT_EQ(zlib.Error(), "libz.so.1 has no function no_such_function (too old a version?)");
}

TEST(LazyLibraryDeathTest, ARequiredOneMissingStopsThePlayerWithAMessage) {
  // EXPECT_EXIT runs the block in a child process, so the exit cannot end the test run itself.
  EXPECT_EXIT(
      {
        TLazyLibrary absent("libmevok-absent.so.0", TNeed::Required);
        absent.Find("SDL_Init");
      },
      testing::ExitedWithCode(1), "mevok: cannot load libmevok-absent.so.0: .*the player cannot run without it");
  EXPECT_EXIT(
      {
        TLazyLibrary zlib("libz.so.1", TNeed::Required);
        zlib.Find("no_such_function");
      },
      testing::ExitedWithCode(1), "libz.so.1 has no function no_such_function");
}

}  // namespace
}  // namespace mevok
