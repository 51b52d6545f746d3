/*
 * Draws sprites of several kinds onto a small black picture and reads the pixels back to check
 * placement, order, edges, hit testing and extreme values. The fixture cuts a hand-drawn sheet
 * into three patterns and appends them to the global Patterns(), where pattern sprites find them
 * by number. Tests add sprites to a list, set their fields and then call DrawAll. Sprite colours
 * are written 0xBBGGRR while surface pixels are 0xAARRGGBB, so 0x0000FF comes out as kRed. The
 * last test leaves the list aside and works on the global screen.
 */
#include "graphics/sprites.h"

#include <gtest/gtest.h>

#include "graphics/drawing_state.h"
#include "graphics/graphics_natives.h"
#include "graphics/patterns.h"
#include "graphics/screen.h"
#include "sheet_fixture.h"

namespace mevok {
namespace {

using test::kBlack;
using test::kBlue;
using test::kGreen;
using test::kMagenta;
using test::kRed;
using test::kWhite;

// Patterns 0: 4 x 2 red with a key pixel at its inner (1, 0); 1: 32 x 8 red
// with a green left column; 2: 3 x 3 blue.
class SpriteDrawing : public ::testing::Test {
 protected:
  // The sheet is cut before it is moved into the set, since CutPatterns needs its pixels.
  // Patterns() gets a bare pointer; set_ keeps the ownership.
  void SetUp() override {
    auto sheet = test::Picture(60, 20, kBlack);
    test::Outline(*sheet, {2, 2, 6, 4}, kMagenta, kRed);
    sheet->Fill({3, 2, 4, 3}, kMagenta);
    test::Outline(*sheet, {10, 2, 42, 10}, kWhite, kRed);
    sheet->Fill({10, 2, 11, 10}, kGreen);
    test::Outline(*sheet, {46, 2, 49, 5}, kMagenta, kBlue);
    std::vector<TPatElem> cut = CutPatterns(*sheet, {});
    ASSERT_EQ(cut.size(), 3u);
    set_ = std::make_unique<TPatternSet>(std::move(sheet), std::move(cut), 0);
    Patterns().Clear();
    Patterns().Append(set_.get());
  }
  // Drops the pointer to the set before the fixture destroys set_.
  void TearDown() override { Patterns().Clear(); }

  // Hands the sprite over to list_; the returned pointer is for setting fields and is valid only
  // while the list keeps the sprite.
  template <class S>
  S* Add(int x, int y, int depth = 0) {
    auto s = std::make_unique<S>();
    s->x = x;
    s->y = y;
    s->depth = depth;
    S* raw = s.get();
    list_.Add(std::move(s));
    return raw;
  }

  std::unique_ptr<TPatternSet> set_;
  TSpriteList list_;
  std::unique_ptr<TSurface> dst_ = test::Picture(100, 60, kBlack);
};

TEST_F(SpriteDrawing, PatternIsCentredAndItsKeyIsNotDrawn) {
  Add<TPatternSprite>(10, 10)->pattern = 0;  // 4 x 2: top-left at (8, 9)
  list_.DrawAll(*dst_);
  // 4 * 2 pixels less the key pixel. Equal counts for the whole picture and for the box show that
  // no red lies elsewhere.
  EXPECT_EQ(test::CountPixels(*dst_, kRed, {0, 0, 100, 60}), 7);
  EXPECT_EQ(test::CountPixels(*dst_, kRed, {8, 9, 12, 11}), 7);
  EXPECT_EQ(dst_->Pixel(9, 9), kBlack);  // the key pixel
  EXPECT_EQ(test::CountPixels(*dst_, kMagenta, {0, 0, 100, 60}), 0);
}

TEST_F(SpriteDrawing, MirroringAndPatternNumbersOutOfRange) {
  // The 32 columns centred on 50 are 34 to 65. Unmirrored, green would stand at 34; mirrored, it
  // moves to 65 and red fills 34 to 64.
  TPatternSprite* s = Add<TPatternSprite>(50, 20);
  s->pattern = 1;
  s->mirrored = true;
  Add<TPatternSprite>(20, 50)->pattern = 3;   // past the last
  Add<TPatternSprite>(20, 50)->pattern = -1;
  list_.DrawAll(*dst_);
  EXPECT_EQ(test::Span(*dst_, 20, kRed), (std::pair{34, 65}));
  EXPECT_EQ(test::Span(*dst_, 20, kGreen), (std::pair{65, 66}));  // the left column now on the right
  // The two sprites without a pattern would have shown around (20, 50), so rows 40 to 59 must stay
  // black: 100 * 20 pixels.
  EXPECT_EQ(test::CountPixels(*dst_, kBlack, {0, 40, 100, 60}), 2000);
}

TEST_F(SpriteDrawing, TransformedSpriteRoundsItsSizeAndBlends) {
  struct TCase {
    bool mirrored;
    double scale;
    int alpha;
    int angle;
    std::pair<int, int> redSpan;  // row 20
  };
  for (const TCase& c : {TCase{false, 1, 255, 0, {34, 65}}, TCase{true, 1, 255, 0, {34, 65}},
                         TCase{false, 1.5, 255, 0, {26, 73}}, TCase{false, 1, 0, 0, {0, 0}},
                         TCase{false, 1, 255, 360, {34, 65}}}) {
    auto dst = test::Picture(100, 60, kBlack);
    TSpriteList list;
    auto s = std::make_unique<TTransformedSprite>();
    s->x = 50;
    s->y = 20;
    s->pattern = 1;
    s->mirrored = c.mirrored;
    s->scaleX = s->scaleY = c.scale;
    s->alpha = c.alpha;
    s->angle = c.angle;
    list.Add(std::move(s));
    list.DrawAll(*dst);
    // Width 32 mirrored is truncate(-32 + 0.5) = -31 wide: with the green
    // column at the right end, 30 red columns and one green.
    std::pair<int, int> red = test::Span(*dst, 20, kRed);
    std::pair<int, int> green = test::Span(*dst, 20, kGreen);
    // Span gives {0, 0} for an absent colour; 999 keeps that 0 from being taken as the left edge.
    int width = std::max(red.second, green.second) - std::min(red.first ? red.first : 999, green.first ? green.first : 999);
    if (c.alpha == 0) {
      EXPECT_EQ(test::CountPixels(*dst, kBlack, {0, 0, 100, 60}), 6000);
      continue;
    }
    // Scale 1.5 gives 48.5, truncated to 48. Angle 360 is a full turn and keeps the width of 32.
    int expected = c.mirrored ? 31 : static_cast<int>(32 * c.scale + 0.5);
    EXPECT_EQ(width, expected) << "mirrored " << c.mirrored << " scale " << c.scale;
  }
}

TEST_F(SpriteDrawing, QuarterTurnStandsThePatternUp) {
  TTransformedSprite* s = Add<TTransformedSprite>(50, 30);
  s->pattern = 1;
  s->angle = 90;  // 64/256 of a turn, clockwise: the green left column ends on top
  list_.DrawAll(*dst_);
  // Counts the columns that hold any red: standing upright, the 32 x 8 pattern is 8 wide.
  int redColumns = 0;
  for (int x = 0; x < 100; ++x) redColumns += test::CountPixels(*dst_, kRed, {x, 0, x + 1, 60}) > 0;
  EXPECT_EQ(redColumns, 8);
  EXPECT_GT(test::CountPixels(*dst_, kGreen, {0, 0, 100, 16}), 0);
  // A turn the other way would put the green edge at the bottom, below row 30.
  EXPECT_EQ(test::CountPixels(*dst_, kGreen, {0, 30, 100, 60}), 0);
}

TEST_F(SpriteDrawing, GreaterDepthIsBehind) {
  // Added front first; the sort puts depth 10 first, so the front covers it.
  auto* front = Add<TRectSprite>(0, 0, 0);
  front->x2 = 10, front->y2 = 10, front->color = 0x00FF00;  // green
  auto* back = Add<TRectSprite>(5, 5, 10);
  back->x2 = 20, back->y2 = 20, back->color = 0x0000FF;  // red
  list_.DrawAll(*dst_);
  // Both rectangles cover (7, 7), but only the one behind reaches (12, 12).
  EXPECT_EQ(dst_->Pixel(7, 7), kGreen);
  EXPECT_EQ(dst_->Pixel(12, 12), kRed);
}

TEST_F(SpriteDrawing, EqualDepthsDrawInTheOrderAdded) {
  // More sprites than a sort handles by insertion, depths mixed: within each
  // depth the one added last ends on top.
  for (int i = 0; i < 40; ++i) {
    // Each rectangle runs from column i to 49, so all 40 cover column 45 and the topmost decides
    // its colour: 38 % 4 is 2, red, while 36, the one before it at depth 0, is green.
    auto* r = Add<TRectSprite>(i, 0, i % 2 ? 5 : 0);
    r->x2 = 50, r->y2 = 10, r->color = i % 4 < 2 ? 0x00FF00 : 0x0000FF;  // green, green, red, red
  }
  list_.DrawAll(*dst_);
  EXPECT_EQ(dst_->Pixel(45, 5), kRed);  // depth 0 last added: 38 (red)
  // Lies clear of the other rectangles, which end above row 10, so its pixel tells whether a list
  // that was already drawn takes in a new sprite.
  auto* late = Add<TRectSprite>(0, 20, 5);  // depth 5 last added: 39 (red), then this green one
  late->x2 = 10, late->y2 = 30, late->color = 0x00FF00;
  list_.DrawAll(*dst_);
  EXPECT_EQ(dst_->Pixel(5, 25), kGreen);
}

TEST_F(SpriteDrawing, RecycledPatternSpritesStartFresh) {
  // The sprite goes through Clear with its fields changed; the next one handed out must show the
  // defaults, whether or not it is the same object.
  auto s = list_.NewPatternSprite();
  s->x = 50, s->y = 20, s->pattern = 1, s->mirrored = true, s->depth = 7;
  list_.Add(std::move(s));
  list_.Clear();
  auto again = list_.NewPatternSprite();
  EXPECT_EQ(again->x, 0);
  EXPECT_EQ(again->pattern, 0);
  EXPECT_FALSE(again->mirrored);
  EXPECT_EQ(again->depth, 0);
  EXPECT_EQ(again->owner, nullptr);
}

TEST_F(SpriteDrawing, RectanglesExcludeTheirFarEdgesAndLinesTheirEndPoint) {
  auto* r = Add<TRectSprite>(2, 2);
  r->x2 = 5, r->y2 = 4, r->color = 0xFF0000;  // blue
  // Its right edge lies left of its left edge, so it draws nothing: the 6 blue pixels are the
  // first rectangle's 3 x 2 alone.
  auto* empty = Add<TRectSprite>(30, 30);
  empty->x2 = 20, empty->y2 = 40, empty->color = 0xFF0000;
  auto* line = Add<TLineSprite>(10, 50);
  line->x2 = 15, line->y2 = 50, line->color = 0xFFFFFF;
  auto* down = Add<TLineSprite>(70, 10);
  down->x2 = 70, down->y2 = 13, down->color = 0xFFFFFF;
  list_.DrawAll(*dst_);
  EXPECT_EQ(test::CountPixels(*dst_, kBlue, {0, 0, 100, 60}), 6);
  EXPECT_EQ(test::CountPixels(*dst_, kBlue, {2, 2, 5, 4}), 6);
  // Columns 10 to 14, without the end point 15. In the same way the vertical line covers rows 10
  // to 12.
  EXPECT_EQ(test::Span(*dst_, 50, kWhite), (std::pair{10, 15}));
  EXPECT_EQ(test::CountPixels(*dst_, kWhite, {70, 0, 71, 60}), 3);
}

TEST_F(SpriteDrawing, TextPixelsLieInItsMeasuredBox) {
  auto* t = Add<TTextSprite>(10, 10);
  t->text = "Mevok";
  t->color = 0xFFFFFF;
  t->size = 12;
  TRect box = t->Bounds();
  EXPECT_GT(box.Width(), 20);
  EXPECT_GT(box.Height(), 10);
  list_.DrawAll(*dst_);
  int inside = 100 * 60 - test::CountPixels(*dst_, kBlack, {0, 0, 100, 60});
  EXPECT_GT(inside, 20);
  // The lit pixels of the whole picture equal those within the box, so none falls outside it.
  EXPECT_EQ(inside, box.Width() * box.Height() - test::CountPixels(*dst_, kBlack, box));
}

TEST_F(SpriteDrawing, MapSpriteWrapsAroundWithItsScroll) {
  auto map = std::shared_ptr<TSurface>(test::Picture(20, 4, kRed));
  map->Fill({10, 0, 20, 4}, kGreen);
  map->Fill({0, 0, 1, 1}, kBlack);  // the colour key: not drawn
  auto* m = Add<TMapSprite>(40, 40);
  m->map = map;
  m->colorKey = kBlack;
  m->mapWidth = m->viewWidth = 20;
  m->mapHeight = m->viewHeight = 4;
  // The view starts at map column 10: green columns 10 to 19 land at 40 to 49, then the map wraps
  // to column 0 and red follows from 50.
  m->scrollX = 10;
  // On the fixture's black background a black key pixel would look the same drawn or not.
  dst_->Fill({0, 0, 100, 60}, kWhite);
  list_.DrawAll(*dst_);
  // Row 41 shows map row 1, which has no key pixel to shorten the red span.
  EXPECT_EQ(test::Span(*dst_, 41, kGreen), (std::pair{40, 50}));
  EXPECT_EQ(test::Span(*dst_, 41, kRed), (std::pair{50, 60}));
  EXPECT_EQ(dst_->Pixel(50, 40), kWhite);  // column 0, row 0 of the map: the key
  EXPECT_EQ(m->Bounds(), (TRect{40, 40, 60, 44}));
}

TEST_F(SpriteDrawing, HitTestFindsDistinctOwnersNearTheCentre) {
  // The address belongs to no object: it may be compared but not dereferenced.
  auto* owner = reinterpret_cast<TScriptObject*>(0x1000);
  for (int i = 0; i < 2; ++i) {
    auto* s = Add<TPatternSprite>(10, 10);
    s->pattern = 0;  // 4 x 2
    s->owner = owner;
  }
  Add<TPatternSprite>(10, 10)->pattern = 0;  // no owner
  // Two sprites share the owner, yet it is listed once, and the sprite without an owner adds
  // nothing. The spot is 1 from the centre, less than half the width of 4.
  EXPECT_EQ(list_.HitTest({11, 10, 12, 11}), std::vector<TScriptObject*>{owner});
  EXPECT_TRUE(list_.HitTest({12, 10, 13, 11}).empty());  // 2 from the centre of a width of 4
  EXPECT_TRUE(list_.HitTest({11, 11, 12, 12}).empty());  // 1 from the centre of a height of 2
}

TEST_F(SpriteDrawing, PolygonFillsAndOutlinesItsPoints) {
  auto& table = DrawingState().polygon;
  // The table is global, so it is zeroed here and again at the end.
  table.fill(0);
  const int corners[] = {0, 0, 20, 0, 0, 10};  // a right triangle
  for (int i = 0; i < 6; ++i) table[i] = corners[i];
  auto* p = Add<TPolygonSprite>(30, 20);
  p->points = PolygonPoints(30, 20, 3);
  p->color = 0xFFFFFF;
  // The box reaches 10 to each side of (30, 20) and does not span the corners: (50, 20) lies
  // outside it.
  EXPECT_EQ(p->Bounds(), (TRect{20, 10, 40, 30}));
  list_.DrawAll(*dst_);
  // The corners become (30, 20), (50, 20) and (30, 30). The slanted edge passes column 46 in row
  // 22, so (35, 22) is inside, and column 34 in row 28, so (45, 28) is outside.
  for (auto [x, y] : {std::pair{30, 20}, std::pair{50, 20}, std::pair{30, 30}, std::pair{35, 22}})
    EXPECT_EQ(dst_->Pixel(x, y), kWhite) << x << "," << y;
  for (auto [x, y] : {std::pair{29, 20}, std::pair{45, 28}, std::pair{51, 20}, std::pair{30, 31}})
    EXPECT_EQ(dst_->Pixel(x, y), kBlack) << x << "," << y;
  // At most 99 corners are taken, whatever the count asked for.
  EXPECT_EQ(PolygonPoints(0, 0, 150).size(), 198u);
  EXPECT_TRUE(PolygonPoints(0, 0, 0).empty());
  table.fill(0);
}

// Pairs both ends of the int32 range, where a difference such as INT32_MIN - INT32_MAX or a width
// of 32 * 1e9 does not fit in 32 bits. No pixels are checked; the drawing only has to complete.
TEST_F(SpriteDrawing, CoordinatesAtTheEndsOfTheRangeDoNotOverflow) {
  auto map = std::shared_ptr<TSurface>(test::Picture(20, 4, kRed));
  for (int32_t far : {INT32_MAX, INT32_MIN}) {
    const int32_t other = far == INT32_MAX ? INT32_MIN : INT32_MAX;
    Add<TPatternSprite>(far, far)->pattern = 1;
    auto* t = Add<TTransformedSprite>(far, 10);
    t->pattern = 1, t->scaleX = 1e9f, t->scaleY = -1e9f;
    auto* r = Add<TRectSprite>(far, far);
    r->x2 = other, r->y2 = other, r->color = 0xFF;
    auto* l = Add<TLineSprite>(far, far);
    l->x2 = other, l->y2 = far, l->color = 0xFF;
    auto* m = Add<TMapSprite>(far, far);
    m->map = map, m->mapWidth = 20, m->mapHeight = 4, m->viewWidth = far, m->viewHeight = 4, m->scrollX = far;
    auto* poly = Add<TPolygonSprite>(far, far);
    poly->points = {far, far, other, far, 0, other};
  }
  list_.DrawAll(*dst_);
  // None of these sprites was given an owner, so even a spot spanning the whole range yields
  // nothing.
  EXPECT_TRUE(list_.HitTest({INT32_MAX - 1, INT32_MAX - 1, INT32_MAX, INT32_MAX}).empty());
  EXPECT_TRUE(list_.HitTest({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}).empty());
}

TEST(BusyIndicator, AlternatesItsTwoGreens) {
  TScreen& screen = Screen();
  screen.BusyIndicator(false);  // nothing before a forced call
  const TRect spot{screen.Width() - 20, screen.Height() - 12, screen.Width() - 19, screen.Height() - 11};
  screen.Surface().Fill(spot, kBlack);
  screen.Surface().Flush();
  EXPECT_EQ(screen.Surface().Pixel(spot.left, spot.top), kBlack);
  screen.BusyIndicator(true);
  uint32_t first = screen.Surface().Pixel(spot.left, spot.top);
  screen.BusyIndicator(false);
  uint32_t second = screen.Surface().Pixel(spot.left, spot.top);
  // Which green comes first depends on the counter, read here after both calls: odd means the
  // forced call drew the dark one.
  EXPECT_EQ(first, screen.busyCounter() % 2 ? 0xFF001100u : 0xFF11FF11u);
  EXPECT_NE(first, second);
  EXPECT_TRUE((first == 0xFF11FF11u && second == 0xFF001100u) || (first == 0xFF001100u && second == 0xFF11FF11u));
  // The screen is shared, so the busy state is ended before other tests use it.
  screen.EndBusy();
}

}  // namespace
}  // namespace mevok
