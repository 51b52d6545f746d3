// Reading BMP and PNG pictures into pixels and writing pixels as a 24-bit
// BMP: what graphics asks of the machine's image libraries. One
// implementation on SDL2 and SDL2_image serves the desktop, headless and web
// builds (sdl_image/); a host without them links its own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mevok {

// A picture read: ARGB pixels, row after row, every pixel opaque.
struct TDecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// The largest picture a reader may be asked for, checked against the header
// before any pixel is read (the readers allocate what it declares).
struct TImageLimits {
  int64_t side = 0;
  int64_t pixels = 0;
};

// The BMP or PNG picture in the file, or in bytes already read. False with
// the reason in `error` for a missing, unsupported, damaged, truncated or
// too large one.
bool DecodeImageFile(const std::string& path, TImageLimits limits, TDecodedImage* image, std::string* error);
bool DecodeImageBytes(const std::string& bytes, TImageLimits limits, TDecodedImage* image, std::string* error);

// `width` x `height` ARGB pixels (`stride` pixels from one row to the next) as
// the bytes of a 24-bit BMP file; empty on failure.
std::string EncodeBmp(const uint32_t* argb, int width, int height, int stride);

}  // namespace mevok
