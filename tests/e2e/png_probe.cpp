// Prints the colour of PNG pixels as "x,y=RRGGBB", one per argument "x,y".
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: png_probe FILE.png x,y...\n", stderr);
    return 1;
  }
  SDL_Surface* loaded = IMG_Load(argv[1]);
  if (!loaded) {
    std::fprintf(stderr, "png_probe: %s\n", IMG_GetError());
    return 1;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  for (int i = 2; i < argc; ++i) {
    int x, y;
    if (std::sscanf(argv[i], "%d,%d", &x, &y) != 2 || x < 0 || y < 0 || x >= s->w || y >= s->h) {
      std::printf("%s=outside\n", argv[i]);
      continue;
    }
    Uint32 p = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    std::printf("%d,%d=%06X\n", x, y, p & 0xFFFFFF);
  }
  SDL_FreeSurface(s);
  SDL_FreeSurface(loaded);
  return 0;
}
