// The image loader (BMP, PNG, whatever SDL2_image reads) on any bytes, and
// the pattern cutter on every picture it gives.
#include <cstddef>
#include <cstdint>
#include <string>

#include <SDL.h>

#include "fuzz_support.h"
#include "graphics/image_file.h"
#include "graphics/pattern_cutter.h"
#include "graphics/surface.h"
#include "runtime/errors.h"

// SDL keeps its error text in a buffer made on the first error; made here, it
// is not taken for a leak of the first input that fails.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SDL_SetError("none");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    auto picture = mevok::LoadImageFile(mevok::fuzz::WriteInput(data, size, ".img"));
    (void)mevok::CutPatterns(*picture, [](const std::string&) {});
  } catch (const mevok::ERuntimeError&) {
  }
  return 0;
}
