#include "graphics/pattern_cutter.h"

#include <gtest/gtest.h>

#include "sheet_fixture.h"

namespace mevok {
namespace {

using test::kBlack;
using test::kGreen;
using test::kMagenta;
using test::kRed;
using test::kWhite;

// Collects the cutter's log lines when the caller passes a list, and drops them otherwise.
std::vector<TPatElem> Cut(const TSurface& s, std::vector<std::string>* lines = nullptr) {
  return CutPatterns(s, [lines](const std::string& l) {
    if (lines) lines->push_back(l);
  });
}

// Sheets of outlines on a black background, and the patterns cut from them:
// rectangles inside the outlines, row by row, with the outline's colour as
// the transparent one.
TEST(PatternCutter, SheetsAndTheirPatterns) {
  struct Outline {
    TRect inside;
    uint32_t color, fill;
  };
  struct Pattern {
    TRect rect;
    uint32_t transparent;
  };
  struct Case {
    const char* what;
    int width, height;
    std::vector<Outline> outlines;
    std::vector<TRect> magenta;  // stray dots drawn after the outlines
    std::vector<Pattern> patterns;
  } cases[] = {
      {"the smallest outline, around one pixel", 10, 10, {{{3, 4, 4, 5}, kMagenta, kRed}}, {},
       {{{3, 4, 4, 5}, kMagenta}}},
      {"numbered row by row, skipping the ones found", 40, 30,
       {{{20, 2, 30, 20}, kMagenta, kGreen},   // tall, right
        {{2, 6, 8, 10}, kWhite, kRed},         // lower top edge, left
        {{2, 22, 6, 26}, kMagenta, kBlack}},  // inside matches the background
       {},
       {{{20, 2, 30, 20}, kMagenta}, {{2, 6, 8, 10}, kWhite}, {{2, 22, 6, 26}, kMagenta}}},
      {"touching outlines of equal height are one", 30, 12,
       {{{2, 2, 6, 8}, kMagenta, kRed}, {{8, 2, 12, 8}, kMagenta, kGreen}}, {},  // touch at x = 7
       {{{2, 2, 12, 8}, kMagenta}}},
      {"an outline touching a right edge below its top fails: the whole sheet", 30, 14,
       {{{2, 2, 6, 8}, kMagenta, kRed}, {{8, 5, 12, 11}, kMagenta, kGreen}}, {},
       {{{1, 1, 30, 14}, kBlack}}},
      // Found by fuzzing: a dot one past a pattern's right edge, on the row
      // below its outline, sent the scan back to that same pixel forever.
      {"a stray dot in the margin past a pattern is passed over", 12, 10, {{{2, 2, 5, 5}, kMagenta, kRed}},
       {{6, 6, 7, 7}}, {{{2, 2, 5, 5}, kMagenta}}},
      {"no outlines, no patterns", 16, 16, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto sheet = test::Picture(c.width, c.height, kBlack);
    for (const Outline& o : c.outlines) test::Outline(*sheet, o.inside, o.color, o.fill);
    for (const TRect& dot : c.magenta) sheet->Fill(dot, kMagenta);
    auto cut = Cut(*sheet);
    ASSERT_EQ(cut.size(), c.patterns.size());
    for (size_t i = 0; i < cut.size(); ++i) {
      EXPECT_EQ(cut[i].rect, c.patterns[i].rect) << i;
      EXPECT_EQ(cut[i].transparent, c.patterns[i].transparent) << i;
    }
  }
}

TEST(PatternCutter, TooNarrowOutlineMakesTheWholeSheetOnePattern) {
  auto s = test::Picture(12, 9, kBlack);
  test::Outline(*s, {8, 4, 10, 6}, kMagenta, kRed);
  // Two columns leave no room for an inside. The failure also discards the good outline after it,
  // and the single pattern starts at (1,1).
  s->Fill({1, 1, 3, 4}, kMagenta);  // a 2 x 3 outline before it
  std::vector<std::string> lines;
  auto p = Cut(*s, &lines);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].rect, (TRect{1, 1, 12, 9}));
  EXPECT_EQ(p[0].transparent, kBlack);
  EXPECT_EQ(lines, (std::vector<std::string>{"(1,1)-(0,1)", "fail to q"}));
}

TEST(PatternCutter, ColourDistanceOfExactly32IsBackground) {
  const uint32_t background = 0xFF102030u;
  for (auto [outline, patterns] : {std::pair{0xFF203030u, 0u},   // 16 + 16 = 32
                                   std::pair{0xFF213030u, 1u}}) {  // 33
    auto s = test::Picture(10, 10, background);
    test::Outline(*s, {3, 3, 6, 6}, outline, background);
    EXPECT_EQ(Cut(*s).size(), patterns) << std::hex << outline;
  }
  // The differences of the three colour channels are added without their signs.
  EXPECT_EQ(ColorDistance(0xFF102030u, 0xFF0A2A2Au), 6 + 10 + 6);
}

}  // namespace
}  // namespace mevok
