// The PNG files most programs write (8 bits a channel, RGB or RGBA, not
// interlaced, no gamma, colour profile or transparent colour), read through
// libpng without SDL: a headless game of such sheets never loads SDL and the
// fifty libraries behind it. Every other PNG goes to SDL2_image.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "surface.h"

namespace mevok {

// Whether the bytes start like a PNG file.
bool LooksLikePng(const uint8_t* bytes, size_t size);

// The picture in a plain PNG, every pixel opaque (its alpha is ignored);
// nullptr when the bytes are not a plain PNG or cannot be read.
std::unique_ptr<TSurface> ReadPlainPng(const uint8_t* bytes, size_t size);

}  // namespace mevok
