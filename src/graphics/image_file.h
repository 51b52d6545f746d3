// Reading BMP and PNG files into pictures (platform/image_codec.h) and writing pictures as
// BMP (panels) and PNG (screenshots).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "surface.h"

namespace mevok {

// The largest picture read: cairo's limit per side, and 64 million pixels in
// all (a sheet of 8192 x 8192).
constexpr int64_t kMaxPictureSide = 32767;
constexpr int64_t kMaxPicturePixels = int64_t{1} << 26;

// The picture in the file, every pixel opaque. Throws ERuntimeError naming the
// file for a missing, damaged or truncated one.
std::unique_ptr<TSurface> LoadImageFile(const std::string& path);
// The same for the bytes of a file already read; `path` names it in messages.
std::unique_ptr<TSurface> LoadImageBytes(const std::string& bytes, const std::string& path);

// The rectangle r of the picture (clipped) as a 24-bit BMP; false on failure.
bool SaveBmp(const TSurface& picture, TRect r, const std::string& path);
// The same BMP as bytes in memory; empty on failure.
std::string BmpBytes(const TSurface& picture, TRect r);
// The top-left width x height of the picture as PNG; false on failure.
bool SavePng(const TSurface& picture, int width, int height, const std::string& path);

}  // namespace mevok
