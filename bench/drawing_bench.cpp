// The drawing pass against SDL's own software drawing on the same work: plain
// 32 x 32 pattern sprites against a loop of colour-keyed SDL_BlitSurface
// calls, rotated and scaled ones against SDL_RenderCopyEx on a software
// renderer. Same sprites, same positions, same 560 x 400 target.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "graphics/patterns.h"
#include "graphics/sprites.h"

namespace mevok {
namespace {

constexpr int kWidth = 560, kHeight = 400, kSize = 32;

// One sprite's place on the target: the SDL loops take x, y as its centre, and the angle is in
// whole degrees from 0 to 359.
struct TPlacement {
  int x, y, angle;
};

// The fixed seed makes every call return the same sequence, so a drawing-pass benchmark and its
// SDL counterpart get identical work, and the first 1000 of 10000 placements equal the list for
// 1000. Centres lie anywhere on the target, edges included, so some sprites are partly clipped.
std::vector<TPlacement> Placements(int n) {
  std::mt19937 random(12345);
  std::vector<TPlacement> p(n);
  for (TPlacement& s : p) s = {static_cast<int>(random() % kWidth), static_cast<int>(random() % kHeight),
                               static_cast<int>(random() % 360)};
  return p;
}

// One 32 x 32 pattern: a disc on its transparent key.
void DrawDisc(uint32_t* row0, int stride, uint32_t key) {
  // The stride counts pixels, not bytes, which is why callers divide the byte pitch by 4.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // The limit of 200 gives a radius of about 14: on the centre row 14 * 14 = 196 is inside and
      // 15 * 15 = 225 is outside, so columns 2 to 30 are opaque and a key-coloured margin remains
      // on every side.
      int dx = x - 16, dy = y - 16;
      row0[y * stride + x] = dx * dx + dy * dy < 200 ? 0xFFE08020u : key;
    }
}

// Builds a sheet holding one pattern and registers it in the global pattern list for as long as
// the fixture lives. The list gets a raw pointer while set_ keeps ownership, so the fixture must
// outlive all drawing, and only one should exist at a time because both constructor and destructor
// clear the whole list.
class TPatternFixture {
 public:
  TPatternFixture() {
    // The sheet is 36 x 36: a one-pixel black border, a one-pixel ring of key colour, then the 32
    // x 32 pattern from (2, 2) up to (34, 34).
    auto sheet = std::make_unique<TSurface>(kSize + 4, kSize + 4);
    sheet->Fill({0, 0, sheet->Width(), sheet->Height()}, 0xFF000000u);
    sheet->Fill({1, 1, kSize + 3, kSize + 3}, 0xFFFF00FFu);
    // Row(2) + 2 is the top left pixel of the rectangle cut out below; the two must agree or the
    // disc would be shifted within its pattern.
    DrawDisc(sheet->Row(2) + 2, sheet->Stride() / 4, 0xFFFF00FFu);
    std::vector<TPatElem> cut{{{2, 2, kSize + 2, kSize + 2}, 0xFFFF00FFu}};
    set_ = std::make_unique<TPatternSet>(std::move(sheet), std::move(cut), 0);
    Patterns().Clear();
    Patterns().Append(set_.get());
  }
  // The destructor body runs before set_ is destroyed, so the list never holds a pointer to a
  // freed set.
  ~TPatternFixture() { Patterns().Clear(); }

 private:
  std::unique_ptr<TPatternSet> set_;
};

// Sprites are created before the timed loop, so an iteration measures one cleared and drawn frame.
// The fixture is declared first and therefore destroyed last, after the sprite list.
void BM_DrawingPass_Plain(benchmark::State& state) {
  TPatternFixture patterns;
  TSurface screen(kWidth, kHeight);
  TSpriteList list;
  for (const TPlacement& p : Placements(static_cast<int>(state.range(0)))) {
    auto s = std::make_unique<TPatternSprite>();
    s->x = p.x, s->y = p.y, s->pattern = 0;
    list.Add(std::move(s));
  }
  for (auto _ : state) {
    screen.Fill({0, 0, kWidth, kHeight}, 0xFF000000u);
    list.DrawAll(screen);
    benchmark::DoNotOptimize(screen.Row(0)[0]);
  }
}

void BM_SdlBlitSurface_Plain(benchmark::State& state) {
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* sprite = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
  DrawDisc(static_cast<uint32_t*>(sprite->pixels), sprite->pitch / 4, 0xFFFF00FFu);
  SDL_SetColorKey(sprite, SDL_TRUE, 0xFFFF00FFu);
  // A colour-keyed copy, as the sheets are drawn: no alpha blending.
  SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_NONE);
  std::vector<TPlacement> placements = Placements(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    SDL_FillRect(screen, nullptr, 0xFF000000u);
    for (const TPlacement& p : placements) {
      // The rectangle is built anew for each sprite because SDL_BlitSurface writes the clipped
      // result back into it. A centre at x = 0 gives a left edge of -16, which SDL clips.
      SDL_Rect at{p.x - kSize / 2, p.y - kSize / 2, kSize, kSize};
      SDL_BlitSurface(sprite, nullptr, screen, &at);
    }
    benchmark::DoNotOptimize(static_cast<uint32_t*>(screen->pixels)[0]);
  }
  SDL_FreeSurface(sprite);
  SDL_FreeSurface(screen);
}

void BM_DrawingPass_Transformed(benchmark::State& state) {
  TPatternFixture patterns;
  TSurface screen(kWidth, kHeight);
  TSpriteList list;
  for (const TPlacement& p : Placements(static_cast<int>(state.range(0)))) {
    auto s = std::make_unique<TTransformedSprite>();
    s->x = p.x, s->y = p.y, s->pattern = 0, s->angle = p.angle, s->scaleX = s->scaleY = 1.5;
    list.Add(std::move(s));
  }
  for (auto _ : state) {
    screen.Fill({0, 0, kWidth, kHeight}, 0xFF000000u);
    list.DrawAll(screen);
    // Flush belongs to the timed work, as SDL_RenderPresent does in the SDL counterpart.
    screen.Flush();
    benchmark::DoNotOptimize(screen.Row(0)[0]);
  }
}

void BM_SdlRenderCopyEx_Transformed(benchmark::State& state) {
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
  SDL_Surface* sprite = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
  DrawDisc(static_cast<uint32_t*>(sprite->pixels), sprite->pitch / 4, 0xFFFF00FFu);
  SDL_SetColorKey(sprite, SDL_TRUE, 0xFFFF00FFu);
  // The colour key must be set before this call, which carries it over into the texture as
  // transparency.
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, sprite);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  std::vector<TPlacement> placements = Placements(static_cast<int>(state.range(0)));
  // 32 * 3 / 2 = 48 pixels, the same size as the scale of 1.5 in the drawing pass.
  const int size = kSize * 3 / 2;
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (const TPlacement& p : placements) {
      SDL_Rect at{p.x - size / 2, p.y - size / 2, size, size};
      // The integer division rounds the angle down to a 256th of a turn before converting it back
      // to degrees: 100 becomes 71 steps, which is 99.84 degrees.
      SDL_RenderCopyEx(renderer, texture, nullptr, &at, p.angle * 256 / 360 * 360.0 / 256, nullptr, SDL_FLIP_NONE);
    }
    SDL_RenderPresent(renderer);
    benchmark::DoNotOptimize(static_cast<uint32_t*>(screen->pixels)[0]);
  }
  // The texture goes before the renderer that owns it, and the renderer before the surface it
  // draws into.
  SDL_DestroyTexture(texture);
  SDL_FreeSurface(sprite);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(screen);
}

// One iteration is a whole frame, so the cost of a sprite is the reported time divided by the
// argument, with the clearing of the screen included.
BENCHMARK(BM_DrawingPass_Plain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlBlitSurface_Plain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawingPass_Transformed)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlRenderCopyEx_Transformed)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mevok

BENCHMARK_MAIN();
