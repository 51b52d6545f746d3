#include "graphics/image_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "graphics/surface.h"
#include "runtime/errors.h"

namespace mevok {
namespace {

std::string WriteFile(const std::string& name, const std::string& bytes) {
  std::string path = (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + name)).string();
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Only BMP and PNG are pictures: files SDL2_image could read in other formats
// (its SVG reader leaks on a file of just "<svg", found by fuzzing) are refused
// by name before any reader sees them.
TEST(ImageFile, OnlyBmpAndPngAreRead) {
  for (auto [name, bytes] : {std::pair{"a.svg", std::string("<svg")},
                             std::pair{"b.png", std::string("<svg width=\"2\" height=\"2\"></svg>")},
                             std::pair{"c.gif", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13)},
                             std::pair{"d.pnm", std::string("P1\n1 1\n0\n")}}) {
    std::string path = WriteFile(name, bytes);
    try {
      LoadImageFile(path);
      ADD_FAILURE() << name << " was read";
    } catch (const ERuntimeError& e) {
      EXPECT_EQ(std::string(e.what()), path + ": Unsupported image format");
    }
    std::filesystem::remove(path);
  }
  auto ball = LoadImageFile(std::string(MEVOK_TEST_DATA) + "/../../home/kernel/images/404.bmp");
  EXPECT_GT(ball->Width(), 0);
}

// Found by fuzzing: a 1.5 KB BMP declaring 22 x 134217750 pixels made the
// reader ask for 9 GB before reading a pixel. The declared size is checked first.
TEST(ImageFile, DeclaredSizeBeyondTheLimitIsRefusedBeforeReading) {
  auto bmp = [](int32_t w, int32_t h, uint32_t headerSize = 40) {
    std::string b = "BM" + std::string(12, '\0');
    auto put = [&](uint32_t v, int bytes) {
      for (int i = 0; i < bytes; ++i) b += static_cast<char>(v >> (8 * i));
    };
    put(headerSize, 4);
    put(static_cast<uint32_t>(w), 4);
    put(static_cast<uint32_t>(h), 4);
    return b + std::string(64, '\0');
  };
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\0\0\x01\x08\x02\0\0\0", 29);
  for (auto [name, bytes, size] : {std::tuple{"tall.bmp", bmp(22, 134217750), "22 x 134217750"},
                                   std::tuple{"topdown.bmp", bmp(40000, -2), "40000 x 2"},
                                   std::tuple{"square.bmp", bmp(9000, 9000), "9000 x 9000"},
                                   std::tuple{"wide.png", png, "100000 x 1"}}) {
    std::string path = WriteFile(name, bytes);
    try {
      LoadImageFile(path);
      ADD_FAILURE() << name << " was read";
    } catch (const ERuntimeError& e) {
      EXPECT_EQ(std::string(e.what()), path + ": a picture of " + size + " is too large");
    }
    std::filesystem::remove(path);
  }
}

}  // namespace
}  // namespace mevok
