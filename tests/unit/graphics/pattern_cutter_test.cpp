/*
 * Draws small sheets with outlined rectangles, cuts them, and checks the rectangles, their order
 * and their transparent colour. The rectangles are the inside of an outline, with right and bottom
 * edges exclusive. An outline that cannot be followed turns the whole sheet into one pattern,
 * while a sheet without any gives none.
 */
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

TEST(PatternCutter, SmallestOutlineGivesOnePixelPattern) {
  auto s = test::Picture(10, 10, kBlack);
  test::Outline(*s, {3, 4, 4, 5}, kMagenta, kRed);
  auto p = Cut(*s);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].rect, (TRect{3, 4, 4, 5}));
  EXPECT_EQ(p[0].transparent, kMagenta);
}

TEST(PatternCutter, PatternsAreNumberedRowByRowAndSkipTheOnesFound) {
  auto s = test::Picture(40, 30, kBlack);
  // Top edges decide the order, 2 before 6 before 22. This one comes first although it is furthest
  // right and reaches down beside the second.
  test::Outline(*s, {20, 2, 30, 20}, kMagenta, kGreen);  // tall, right
  test::Outline(*s, {2, 6, 8, 10}, kWhite, kRed);        // lower top edge, left
  test::Outline(*s, {2, 22, 6, 26}, kMagenta, kBlack);   // inside matches the background
  auto p = Cut(*s);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].rect, (TRect{20, 2, 30, 20}));
  EXPECT_EQ(p[1].rect, (TRect{2, 6, 8, 10}));
  EXPECT_EQ(p[1].transparent, kWhite);
  EXPECT_EQ(p[2].rect, (TRect{2, 22, 6, 26}));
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

TEST(PatternCutter, TouchingOutlinesOfEqualHeightAreOnePattern) {
  auto s = test::Picture(30, 12, kBlack);
  test::Outline(*s, {2, 2, 6, 8}, kMagenta, kRed);
  test::Outline(*s, {8, 2, 12, 8}, kMagenta, kGreen);  // shares no column, touches at x = 7
  auto p = Cut(*s);
  ASSERT_EQ(p.size(), 1u);
  // The joined pattern runs from the first inside to the end of the second, and so includes the
  // border columns 6 and 7 between them.
  EXPECT_EQ(p[0].rect, (TRect{2, 2, 12, 8}));
}

TEST(PatternCutter, OutlineTouchingARightEdgeBelowItsTopFails) {
  auto s = test::Picture(30, 14, kBlack);
  test::Outline(*s, {2, 2, 6, 8}, kMagenta, kRed);
  test::Outline(*s, {8, 5, 12, 11}, kMagenta, kGreen);  // starts lower, touches the first's right edge
  auto p = Cut(*s);
  ASSERT_EQ(p.size(), 1u);
  // As with a too narrow outline, the result is the whole sheet from (1,1).
  EXPECT_EQ(p[0].rect, (TRect{1, 1, 30, 14}));
}

TEST(PatternCutter, SheetWithoutOutlinesHasNoPatterns) {
  auto s = test::Picture(16, 16, kWhite);
  EXPECT_TRUE(Cut(*s).empty());
}

}  // namespace
}  // namespace mevok
