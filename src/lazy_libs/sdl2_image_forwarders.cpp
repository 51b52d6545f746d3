// SDL2_image reads the PNG pictures; without it a PNG fails to load with the
// reason, as a damaged file does, and the player goes on.
#include <SDL.h>
#include <SDL_image.h>

#include "lazy_libs/lazy_libraries.h"

extern "C" SDL_Surface* IMG_LoadTyped_RW(SDL_RWops* src, int freesrc, const char* type) {
  using mevok::Sdl2Image;
  static const auto real = reinterpret_cast<decltype(&IMG_LoadTyped_RW)>(Sdl2Image().Find("IMG_LoadTyped_RW"));
  if (real) return real(src, freesrc, type);
  if (freesrc) SDL_RWclose(src);
  SDL_SetError("%s", Sdl2Image().Error().c_str());  // what IMG_GetError() reads
  return nullptr;
}
