#include "image_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plain_bmp.h"
#include "plain_png.h"
#include "runtime/errors.h"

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

}  // namespace

namespace {

// Reads a picture from an open SDL stream, which it closes.
std::unique_ptr<TSurface> LoadImage(SDL_RWops* file, const std::string& path) {
  const char* type = IsPng(file) ? "PNG" : IsBmp(file) ? "BMP" : nullptr;
  if (!type) {
    SDL_RWclose(file);
    throw ERuntimeError(path + ": Unsupported image format");
  }
  // The readers allocate the size the header declares before reading a pixel:
  // a few bytes must not make them ask for gigabytes.
  int64_t width = 0, height = 0;
  DeclaredSize(file, type, &width, &height);
  if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels) {
    SDL_RWclose(file);
    throw ERuntimeError(path + ": a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                        " is too large");
  }
  // SDL reads BMP itself (SDL2_image would hand it the file too): a game
  // with BMP sheets only never opens SDL2_image.
  SDL_Surface* loaded = type[0] == 'B' ? SDL_LoadBMP_RW(file, 1) : IMG_LoadTyped_RW(file, 1, type);
  if (!loaded) throw ERuntimeError(path + ": " + IMG_GetError());
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) throw ERuntimeError(path + ": " + SDL_GetError());
  auto picture = std::make_unique<TSurface>(argb->w, argb->h);
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const char*>(argb->pixels) + y * argb->pitch);
    uint32_t* dst = picture->Row(y);
    // Sheets are colour-keyed, not alpha-blended: alpha in a file is ignored.
    for (int x = 0; x < argb->w; ++x) dst[x] = src[x] | 0xFF000000u;
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  picture->MarkDirty();
  return picture;
}

// A plain BMP or PNG from the start of an open file; nullptr for any other
// file. A PNG is read whole (compressed, it is small beside its picture).
std::unique_ptr<TSurface> ReadPlainPicture(std::FILE* file) {
  uint8_t head[8];
  if (std::fread(head, 1, sizeof head, file) != sizeof head) return nullptr;
  if (!LooksLikePng(head, sizeof head)) {
    std::rewind(file);
    return ReadPlainBmp(file);
  }
  constexpr long kMaxPlainPngBytes = 64L << 20;
  if (std::fseek(file, 0, SEEK_END) != 0) return nullptr;
  long size = std::ftell(file);
  if (size <= 0 || size > kMaxPlainPngBytes) return nullptr;
  std::rewind(file);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return nullptr;
  return ReadPlainPng(bytes.data(), bytes.size());
}

}  // namespace

std::unique_ptr<TSurface> LoadImageFile(const std::string& path) {
  // Pictures are BMP or PNG; SDL2_image's other readers (SVG, XCF, TGA, ...)
  // are never offered a game's file. A plain BMP or PNG is read without SDL; every
  // other file, and a missing one, goes to SDL (which says what is wrong).
  if (std::FILE* plain = std::fopen(path.c_str(), "rb")) {
    std::unique_ptr<TSurface> picture = ReadPlainPicture(plain);
    std::fclose(plain);
    if (picture) return picture;
  }
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (!file) throw ERuntimeError(path + ": " + SDL_GetError());
  return LoadImage(file, path);
}

std::unique_ptr<TSurface> LoadImageBytes(const std::string& bytes, const std::string& path) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (auto picture = LooksLikePng(data, bytes.size()) ? ReadPlainPng(data, bytes.size()) : ReadPlainBmp(data, bytes.size()))
    return picture;
  SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX)));
  if (!file) throw ERuntimeError(path + ": " + SDL_GetError());
  return LoadImage(file, path);
}


std::string BmpBytes(const TSurface& picture, TRect r) {
  r = ClipRect(r, picture.Width(), picture.Height());
  int w = std::max(r.Width(), 1), h = std::max(r.Height(), 1);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_BGR24);
  if (!out) return {};
  SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!argb) {
    SDL_FreeSurface(out);
    return {};
  }
  picture.Flush();
  for (int y = 0; y < r.Height(); ++y)
    std::memcpy(static_cast<char*>(argb->pixels) + y * argb->pitch, picture.Row(r.top + y) + r.left,
                static_cast<std::size_t>(r.Width()) * 4);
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

bool SaveBmp(const TSurface& picture, TRect r, const std::string& path) {
  std::string bytes = BmpBytes(picture, r);
  if (bytes.empty()) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

bool SavePng(const TSurface& picture, int width, int height, const std::string& path) {
  width = std::clamp(width, 1, picture.Width());
  height = std::clamp(height, 1, picture.Height());
  picture.Flush();
  cairo_surface_t* part = cairo_image_surface_create_for_data(
      cairo_image_surface_get_data(picture.Cairo()), CAIRO_FORMAT_ARGB32, width, height, picture.Stride());
  bool ok = cairo_surface_write_to_png(part, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(part);
  return ok;
}

}  // namespace mevok
