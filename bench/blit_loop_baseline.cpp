// The blit-loop baseline of the swarm benchmark: what drawing N sprites of
// SIZE x SIZE costs with SDL's own colour-keyed SDL_BlitSurface, a frame at a
// time on a 560 x 400 screen, the sprites moving and bouncing as the swarm's
// objects do. Prints the mean milliseconds per frame.
// usage: blit_loop_baseline N FRAMES [SIZE]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 560, kHeight = 400;

struct TMover {
  int x, y, vx, vy;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: blit_loop_baseline N FRAMES [SIZE]\n");
    return 2;
  }
  const int n = std::atoi(argv[1]), frames = std::atoi(argv[2]), size = argc > 3 ? std::atoi(argv[3]) : 16;
  const uint32_t key = 0xFFFF00FFu;
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* sprite = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  auto* pixels = static_cast<uint32_t*>(sprite->pixels);
  const int stride = sprite->pitch / 4, r = size / 2;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int dx = 2 * x - size + 1, dy = 2 * y - size + 1;
      pixels[y * stride + x] = dx * dx + dy * dy < 4 * (r - 1) * (r - 1) ? 0xFFE08020u : key;
    }
  SDL_SetColorKey(sprite, SDL_TRUE, key);
  SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_NONE);

  std::mt19937 random(12345);
  std::vector<TMover> movers(n);
  for (TMover& m : movers)
    m = {static_cast<int>(random() % 640), static_cast<int>(random() % 480), static_cast<int>(random() % 7) - 3,
         static_cast<int>(random() % 7) - 3};
  auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    SDL_FillRect(screen, nullptr, 0xFF000000u);
    for (TMover& m : movers) {
      m.x += m.vx, m.y += m.vy;
      if (m.x < 8 || m.x > 632) m.vx = -m.vx;
      if (m.y < 8 || m.y > 472) m.vy = -m.vy;
      SDL_Rect at{m.x - size / 2, m.y - size / 2, size, size};
      SDL_BlitSurface(sprite, nullptr, screen, &at);
    }
  }
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.4f\n", ms / frames);
  SDL_FreeSurface(sprite);
  SDL_FreeSurface(screen);
  return 0;
}
