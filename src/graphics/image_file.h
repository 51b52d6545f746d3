// Reading BMP and PNG files into pictures (SDL2_image) and writing pictures as
// BMP (panels) and PNG (screenshots).
#pragma once
#include <memory>
#include <string>

#include "surface.h"

namespace mevok {

// The picture in the file, every pixel opaque. Throws ERuntimeError naming the
// file for a missing, damaged or truncated one.
std::unique_ptr<TSurface> LoadImageFile(const std::string& path);

// The rectangle r of the picture (clipped) as a 24-bit BMP; false on failure.
bool SaveBmp(const TSurface& picture, TRect r, const std::string& path);
// The top-left width x height of the picture as PNG; false on failure.
bool SavePng(const TSurface& picture, int width, int height, const std::string& path);

}  // namespace mevok
