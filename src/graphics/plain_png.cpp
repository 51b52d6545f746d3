#include "plain_png.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "image_file.h"

namespace mevok {

namespace {

uint32_t Be(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

// The header and the chunks before the pixels: 8-bit RGB or RGBA, not
// interlaced, and none of the chunks that would make libpng's colours differ
// from the file's own samples (gamma, chromaticities, colour profile,
// significant bits) or add a transparent colour.
bool IsPlain(const uint8_t* b, size_t size) {
  if (size < 33 || Be(b + 8) != 13 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
  int64_t width = Be(b + 16), height = Be(b + 20);
  if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
      width * height > kMaxPicturePixels)
    return false;
  if (b[24] != 8 || (b[25] != 2 && b[25] != 6) || b[26] != 0 || b[27] != 0 || b[28] != 0) return false;
  for (size_t at = 33; at + 8 <= size;) {
    size_t length = Be(b + at);
    const char* type = reinterpret_cast<const char*>(b + at + 4);
    if (std::memcmp(type, "IDAT", 4) == 0) return true;
    for (const char* refused : {"gAMA", "cHRM", "iCCP", "sBIT", "tRNS", "PLTE"})
      if (std::memcmp(type, refused, 4) == 0) return false;
    if (length > size - at - 8 || size - at - 8 - length < 4) return false;
    at += 12 + length;
  }
  return false;
}

}  // namespace

bool LooksLikePng(const uint8_t* bytes, size_t size) {
  return size >= 8 && std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0;
}

std::unique_ptr<TSurface> ReadPlainPng(const uint8_t* bytes, size_t size) {
  if (!LooksLikePng(bytes, size) || !IsPlain(bytes, size)) return nullptr;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes, size)) return nullptr;
  image.format = PNG_FORMAT_BGRA;  // ARGB8888 words on a little-endian machine
  std::vector<uint32_t> pixels(size_t{image.width} * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  auto picture = std::make_unique<TSurface>(static_cast<int>(image.width), static_cast<int>(image.height));
  for (int y = 0; y < picture->Height(); ++y) {
    const uint32_t* src = pixels.data() + size_t{image.width} * static_cast<size_t>(y);
    uint32_t* dst = picture->Row(y);
    for (int x = 0; x < picture->Width(); ++x) dst[x] = src[x] | 0xFF000000u;
  }
  picture->MarkDirty();
  return picture;
}

}  // namespace mevok
