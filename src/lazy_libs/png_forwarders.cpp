// libpng reads the plain PNG pictures (cairo loads it already). Without it
// those calls fail and the picture goes to SDL2_image, as every other PNG does.
#include <png.h>

#include "lazy_libs/lazy_libraries.h"

using mevok::Png;

extern "C" int png_image_begin_read_from_memory(png_imagep image, png_const_voidp memory, size_t size) {
  static const auto real =
      reinterpret_cast<decltype(&png_image_begin_read_from_memory)>(Png().Find("png_image_begin_read_from_memory"));
  return real ? real(image, memory, size) : 0;
}

extern "C" int png_image_finish_read(png_imagep image, png_const_colorp background, void* buffer,
                                     png_int_32 row_stride, void* colormap) {
  static const auto real = reinterpret_cast<decltype(&png_image_finish_read)>(Png().Find("png_image_finish_read"));
  return real ? real(image, background, buffer, row_stride, colormap) : 0;
}

extern "C" void png_image_free(png_imagep image) {
  static const auto real = reinterpret_cast<decltype(&png_image_free)>(Png().Find("png_image_free"));
  if (real) real(image);
}
