#include "graphics/image_file.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

#include "graphics/plain_bmp.h"
#include "graphics/plain_png.h"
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

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The picture as SDL reads it, opaque, for comparison.
void ExpectSameAsSdl(const TSurface& mine, const std::string& bytes, const char* type, const std::string& what) {
  SDL_Surface* loaded = IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, type);
  ASSERT_TRUE(loaded) << what << ": " << SDL_GetError();
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_EQ(mine.Width(), argb->w) << what;
  ASSERT_EQ(mine.Height(), argb->h) << what;
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < argb->w; ++x) ASSERT_EQ(mine.Row(y)[x], row[x] | 0xFF000000u) << what << " at " << x << "," << y;
  }
  SDL_FreeSurface(argb);
}

// A 24-bit uncompressed BMP of w x |h| pixels of varied colours, its rows
// `gap` bytes after the header.
std::string PlainBmp(int32_t w, int32_t h, uint32_t gap = 0, uint16_t bits = 24, uint32_t compression = 0) {
  std::string b;
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b += static_cast<char>(v >> (8 * i));
  };
  size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  size_t rows = static_cast<size_t>(h < 0 ? -h : h);
  b += "BM";
  put(static_cast<uint32_t>(54 + gap + stride * rows), 4);
  put(0, 4);
  put(54 + gap, 4);
  for (uint32_t v : {40u, static_cast<uint32_t>(w), static_cast<uint32_t>(h)}) put(v, 4);
  put(1, 2);
  put(bits, 2);
  put(compression, 4);
  for (int i = 0; i < 5; ++i) put(0, 4);
  b += std::string(gap, '\x7f');
  for (size_t y = 0; y < rows; ++y) {
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) b += static_cast<char>(x * 37 + static_cast<int>(y) * 91 + c * 53);
    b += std::string(stride - static_cast<size_t>(w) * 3, '\x55');  // padding bytes carry no pixel
  }
  return b;
}

// Plain BMPs are read without SDL: every pixel as SDL's own reader gives it,
// whatever the row padding, row order and gap before the rows.
TEST(ImageFile, PlainBmpReadsAsSdlDoes) {
  for (auto [w, h, gap] : {std::tuple{1, 1, 0u}, std::tuple{2, 3, 0u}, std::tuple{3, -4, 0u}, std::tuple{5, 2, 16u},
                           std::tuple{113, 28, 0u}}) {
    std::string bytes = PlainBmp(w, h, gap);
    auto mine = ReadPlainBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_TRUE(mine) << w << " x " << h;
    ExpectSameAsSdl(*mine, bytes, "BMP", std::to_string(w) + " x " + std::to_string(h));
  }
}

// Anything else is left to SDL: other depths, compression, a cut file.
TEST(ImageFile, OnlyWholePlainBmpsAreReadWithoutSdl) {
  std::string whole = PlainBmp(4, 4);
  for (auto [what, bytes] : {std::pair{"8 bits", PlainBmp(4, 4, 0, 8)}, std::pair{"RLE", PlainBmp(4, 4, 0, 24, 1)},
                             std::pair{"cut short", whole.substr(0, whole.size() - 1)},
                             std::pair{"no width", PlainBmp(0, 4)}}) {
    EXPECT_FALSE(ReadPlainBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << what;
  }
  std::string path = WriteFile("plain.bmp", whole);
  std::unique_ptr<TSurface> fromFile = LoadImageFile(path);
  std::filesystem::remove(path);
  EXPECT_EQ(fromFile->Width(), 4);
  EXPECT_EQ(fromFile->Row(3)[3], LoadImageBytes(whole, "plain.bmp")->Row(3)[3]);
}

// Plain PNGs (RGB and RGBA, 8 bits) are read through libpng as SDL2_image
// reads them; one with a gamma chunk or a transparent colour is left to SDL2_image.
TEST(ImageFile, PlainPngReadsAsSdlDoes) {
  std::string dir = std::string(MEVOK_TEST_DATA) + "/../";
  for (const char* name : {"fuzz/image/sheet.png", "fuzz/image/alpha.png", "../bench/swarm/ball.png"}) {
    std::string bytes = ReadFile(dir + name);
    ASSERT_FALSE(bytes.empty()) << name;
    auto mine = ReadPlainPng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_TRUE(mine) << name;
    ExpectSameAsSdl(*mine, bytes, "PNG", name);
    EXPECT_EQ(LoadImageFile(dir + name)->Row(0)[0], mine->Row(0)[0]) << name;
  }
  std::string plain = ReadFile(dir + "fuzz/image/alpha.png");
  for (const char* chunk : {"gAMA", "tRNS", "iCCP"}) {
    std::string marked = plain.substr(0, 33) + std::string("\0\0\0\x04", 4) + chunk + std::string(8, '\0') + plain.substr(33);
    EXPECT_FALSE(ReadPlainPng(reinterpret_cast<const uint8_t*>(marked.data()), marked.size())) << chunk;
  }
  EXPECT_FALSE(ReadPlainPng(reinterpret_cast<const uint8_t*>(plain.data()), 40)) << "cut short";
}

}  // namespace
}  // namespace mevok
