// The BMP files painting programs write by default (a 40-byte header, 24 bits
// a pixel, no compression), read without SDL: a headless run that shows such
// sheets never loads SDL and the fifty libraries behind it. Every other BMP
// goes to SDL's reader.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "surface.h"

namespace mevok {

// The bytes a plain BMP with this header needs in all (header, gap and
// rows); 0 when the first `size` bytes are not the header of one, or declare
// a picture wider or taller than the player reads.
size_t PlainBmpBytes(const uint8_t* head, size_t size);

// The picture in a plain BMP, every pixel opaque; nullptr when the bytes are
// not a whole plain BMP.
std::unique_ptr<TSurface> ReadPlainBmp(const uint8_t* bytes, size_t size);

// The same read from an open file, from its start; nullptr (the file
// position anywhere) when the file is not a whole plain BMP.
std::unique_ptr<TSurface> ReadPlainBmp(std::FILE* file);

}  // namespace mevok
