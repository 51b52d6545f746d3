// The image reader and BMP writer on SDL2 (BMP) and SDL2_image (PNG).
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/image_codec.h"

namespace mevok {

namespace {

// The first bytes of the two formats; the file position is left where it was.
bool StartsWith(SDL_RWops* file, const char* magic, size_t length) {
  char head[4] = {};
  Sint64 start = SDL_RWtell(file);
  size_t got = SDL_RWread(file, head, 1, length);
  SDL_RWseek(file, start, RW_SEEK_SET);
  return got == length && std::memcmp(head, magic, length) == 0;
}
bool IsPng(SDL_RWops* file) { return StartsWith(file, "\x89PNG", 4); }
bool IsBmp(SDL_RWops* file) { return StartsWith(file, "BM", 2); }

// The width and height in a BMP or PNG header (0 when the header is cut
// short); the file position is left where it was.
void DeclaredSize(SDL_RWops* file, const char* type, int64_t* width, int64_t* height) {
  uint8_t h[26] = {};
  Sint64 start = SDL_RWtell(file);
  size_t got = SDL_RWread(file, h, 1, sizeof h);
  SDL_RWseek(file, start, RW_SEEK_SET);
  auto le = [&](int at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | h[at + i];
    return v;
  };
  if (type[0] == 'P') {  // IHDR: big-endian width and height at 16 and 20
    if (got < 24) return;
    *width = int64_t{h[16]} << 24 | h[17] << 16 | h[18] << 8 | h[19];
    *height = int64_t{h[20]} << 24 | h[21] << 16 | h[22] << 8 | h[23];
  } else if (got >= 18 && le(14, 4) == 12) {  // the old core header: 16-bit sizes
    if (got < 22) return;
    *width = le(18, 2);
    *height = le(20, 2);
  } else {  // signed 32-bit sizes; a negative height means top-down rows
    if (got < 26) return;
    *width = std::abs(int64_t{static_cast<int32_t>(le(18, 4))});
    *height = std::abs(int64_t{static_cast<int32_t>(le(22, 4))});
  }
}

// Reads a picture from an open SDL stream, which it closes.
bool Decode(SDL_RWops* file, TImageLimits limits, TDecodedImage* image, std::string* error) {
  const char* type = IsPng(file) ? "PNG" : IsBmp(file) ? "BMP" : nullptr;
  if (!type) {
    SDL_RWclose(file);
    *error = "Unsupported image format";
    return false;
  }
  // The readers allocate the size the header declares before reading a pixel:
  // a few bytes must not make them ask for gigabytes.
  int64_t width = 0, height = 0;
  DeclaredSize(file, type, &width, &height);
  if (width > limits.side || height > limits.side || width * height > limits.pixels) {
    SDL_RWclose(file);
    *error = "a picture of " + std::to_string(width) + " x " + std::to_string(height) + " is too large";
    return false;
  }
  // SDL reads BMP itself (SDL2_image would hand it the file too): a game
  // with BMP sheets only never opens SDL2_image.
  SDL_Surface* loaded = type[0] == 'B' ? SDL_LoadBMP_RW(file, 1) : IMG_LoadTyped_RW(file, 1, type);
  if (!loaded) {
    *error = IMG_GetError();
    return false;
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) {
    *error = SDL_GetError();
    return false;
  }
  image->width = argb->w;
  image->height = argb->h;
  image->pixels.resize(static_cast<size_t>(argb->w) * argb->h);
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const char*>(argb->pixels) + y * argb->pitch);
    uint32_t* dst = image->pixels.data() + static_cast<size_t>(y) * argb->w;
    // Sheets are colour-keyed, not alpha-blended: alpha in a file is ignored.
    for (int x = 0; x < argb->w; ++x) dst[x] = src[x] | 0xFF000000u;
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return true;
}

}  // namespace

bool DecodeImageFile(const std::string& path, TImageLimits limits, TDecodedImage* image, std::string* error) {
  // Pictures are BMP or PNG; SDL2_image's other readers (SVG, XCF, TGA, ...)
  // are never offered a game's file.
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (!file) {
    *error = SDL_GetError();
    return false;
  }
  return Decode(file, limits, image, error);
}

bool DecodeImageBytes(const std::string& bytes, TImageLimits limits, TDecodedImage* image, std::string* error) {
  SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX)));
  if (!file) {
    *error = SDL_GetError();
    return false;
  }
  return Decode(file, limits, image, error);
}

std::string EncodeBmp(const uint32_t* pixels, int width, int height, int stride) {
  int w = std::max(width, 1), h = std::max(height, 1);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_BGR24);
  if (!out) return {};
  SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!argb) {
    SDL_FreeSurface(out);
    return {};
  }
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<char*>(argb->pixels) + y * argb->pitch, pixels + static_cast<size_t>(y) * stride,
                static_cast<std::size_t>(width) * 4);
  // Rows of whole 4-byte words after the headers (SDL writes at most a
  // 124-byte information header).
  std::string bytes(14 + 124 + static_cast<std::size_t>((w * 3 + 3) / 4 * 4) * h, '\0');
  SDL_RWops* memory = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
  bool ok = memory && SDL_BlitSurface(argb, nullptr, out, nullptr) == 0 && SDL_SaveBMP_RW(out, memory, 0) == 0;
  Sint64 size = ok ? SDL_RWtell(memory) : -1;
  if (memory) SDL_RWclose(memory);
  SDL_FreeSurface(argb);
  SDL_FreeSurface(out);
  if (size <= 0) return {};
  bytes.resize(static_cast<std::size_t>(size));
  return bytes;
}

}  // namespace mevok
