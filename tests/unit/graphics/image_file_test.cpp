#include "graphics/image_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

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
  auto ball = LoadImageFile(std::string(MEVOK_TEST_DATA) + "/../../home/Usr/images/ball.bmp");
  EXPECT_GT(ball->Width(), 0);
}

}  // namespace
}  // namespace mevok
