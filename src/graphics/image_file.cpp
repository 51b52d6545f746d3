#include "image_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "runtime/errors.h"

namespace mevok {

std::unique_ptr<TSurface> LoadImageFile(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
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

bool SaveBmp(const TSurface& picture, TRect r, const std::string& path) {
  r = ClipRect(r, picture.Width(), picture.Height());
  int w = std::max(r.Width(), 1), h = std::max(r.Height(), 1);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_BGR24);
  if (!out) return false;
  SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!argb) {
    SDL_FreeSurface(out);
    return false;
  }
  picture.Flush();
  for (int y = 0; y < r.Height(); ++y)
    std::memcpy(static_cast<char*>(argb->pixels) + y * argb->pitch, picture.Row(r.top + y) + r.left,
                static_cast<std::size_t>(r.Width()) * 4);
  bool ok = SDL_BlitSurface(argb, nullptr, out, nullptr) == 0 && SDL_SaveBMP(out, path.c_str()) == 0;
  SDL_FreeSurface(argb);
  SDL_FreeSurface(out);
  return ok;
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
