// The default face read from its file draws the same pixels as the same face
// found through fontconfig by its family name, in every style.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/surface.h"
#include "graphics/text.h"

namespace mevok {
namespace {

// What `text` looks like drawn black on white at `pixels`, in the face `choose` sets.
template <typename Choose>
std::vector<uint32_t> Drawn(const char* text, double pixels, Choose choose) {
  TSurface s(160, 40);
  cairo_t* cr = cairo_create(s.Cairo());
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  choose(cr);
  cairo_set_font_size(cr, pixels);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, 3.5, 28);
  cairo_show_text(cr, text);
  cairo_destroy(cr);
  s.Flush();
  std::vector<uint32_t> pixelsOut;
  for (int y = 0; y < s.Height(); ++y) pixelsOut.insert(pixelsOut.end(), s.Row(y), s.Row(y) + s.Width());
  return pixelsOut;
}

// The styles in turn, twice over: a style drawn first must not change how
// another draws afterwards.
TEST(DefaultFace, FromItsFileDrawsAsFontconfigsMatch) {
  const char* text = "Paused 12:34 \xe3\x81\x82\xe6\xbc\xa2";  // with a kana and a kanji
  for (int round = 0; round < 2; ++round)
    for (double pixels : {12.0, 16.0, 24.0})
      for (bool bold : {false, true})
        for (bool italic : {false, true}) {
          std::vector<uint32_t> fromFile = Drawn(text, pixels, [&](cairo_t* cr) {
            UseFace(cr, TFontStyle{.bold = bold, .italic = italic}, pixels);
          });
          std::vector<uint32_t> byName = Drawn(text, pixels, [&](cairo_t* cr) {
            cairo_select_font_face(cr, "IPAGothic", italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                   bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
          });
          ASSERT_EQ(fromFile.size(), byName.size());
          int inked = 0, differ = 0;
          for (size_t i = 0; i < fromFile.size(); ++i) {
            inked += fromFile[i] != 0xFFFFFFFF;
            differ += fromFile[i] != byName[i];
          }
          EXPECT_GT(inked, 0) << "nothing drawn";
          EXPECT_EQ(differ, 0) << "pixels differ: bold " << bold << ", italic " << italic << ", " << pixels << " px";
        }
}

}  // namespace
}  // namespace mevok
