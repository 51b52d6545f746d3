// Prints the colour of PNG pixels as "x,y=RRGGBB", one per argument "x,y";
// for an argument "x,y,WxH/RRGGBB" it prints "...=ink" when some pixel of that
// box differs from the colour (text drawn there), else "...=blank"; for
// "x,y,WxH~RRGGBB" it prints "...=near" when some pixel of the box is within 8
// of that colour on each channel (text of that colour), else "...=none"; for
// "x,y,WxH@X,Y" it prints "...=same" when that box equals the box of the same
// size at (X, Y) pixel for pixel, else "...=differs".
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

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
  auto at = [s](int x, int y) { return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF; };
  for (int i = 2; i < argc; ++i) {
    int x, y, w, h;
    unsigned ground;
    char mode;
    int x2, y2;
    if (std::sscanf(argv[i], "%d,%d,%dx%d@%d,%d", &x, &y, &w, &h, &x2, &y2) == 6) {
      auto inside = [s, w, h](int bx, int by) { return bx >= 0 && by >= 0 && w >= 1 && h >= 1 && bx + w <= s->w && by + h <= s->h; };
      if (!inside(x, y) || !inside(x2, y2)) {
        std::printf("%s=outside\n", argv[i]);
        continue;
      }
      bool same = true;
      for (int py = 0; py < h && same; ++py)
        for (int px = 0; px < w && same; ++px) same = at(x + px, y + py) == at(x2 + px, y2 + py);
      std::printf("%s=%s\n", argv[i], same ? "same" : "differs");
      continue;
    }
    if (std::sscanf(argv[i], "%d,%d,%dx%d%c%x", &x, &y, &w, &h, &mode, &ground) == 6 && (mode == '/' || mode == '~')) {
      if (x < 0 || y < 0 || w < 1 || h < 1 || x + w > s->w || y + h > s->h) {
        std::printf("%s=outside\n", argv[i]);
        continue;
      }
      auto near = [ground](Uint32 p) {
        for (int shift = 0; shift < 24; shift += 8)
          if (std::abs(static_cast<int>(p >> shift & 0xFF) - static_cast<int>(ground >> shift & 0xFF)) > 8) return false;
        return true;
      };
      bool found = false;
      for (int py = y; py < y + h && !found; ++py)
        for (int px = x; px < x + w && !found; ++px) found = mode == '/' ? at(px, py) != ground : near(at(px, py));
      std::printf("%s=%s\n", argv[i], mode == '/' ? (found ? "ink" : "blank") : (found ? "near" : "none"));
      continue;
    }
    if (std::sscanf(argv[i], "%d,%d", &x, &y) != 2 || x < 0 || y < 0 || x >= s->w || y >= s->h) {
      std::printf("%s=outside\n", argv[i]);
      continue;
    }
    std::printf("%d,%d=%06X\n", x, y, at(x, y));
  }
  SDL_FreeSurface(s);
  SDL_FreeSurface(loaded);
  return 0;
}
