/*
 * Checks two points of ParseOptions: which values --scale takes and what the full-screen word must
 * look like.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace mevok {
namespace {

TEST(Options, ScaleTakesAWholeFactorOrFill) {
  struct TCase {
    std::vector<std::string> args;
    bool ok;
    int scale;
    bool fill;
  };
  // Both "fill" and no option at all give scale 0, so only scaleFill tells them apart. 17 is
  // refused although it is a whole number, so the factor has an upper limit.
  for (const TCase& c : {TCase{{"--scale", "3"}, true, 3, false}, TCase{{"--scale", "fill"}, true, 0, true},
                         TCase{{"--scale", "1"}, true, 1, false}, TCase{{"--scale", "0"}, false, 0, false},
                         TCase{{"--scale", "2.5"}, false, 0, false}, TCase{{"--scale", "17"}, false, 0, false},
                         TCase{{"--scale"}, false, 0, false}, TCase{{}, true, 0, false}}) {
    std::string error;
    std::optional<TOptions> o = ParseOptions(c.args, &error);
    ASSERT_EQ(o.has_value(), c.ok) << (c.args.empty() ? "" : c.args.back()) << ": " << error;
    if (!o) {
      // A refusal must name the option in its message; there are no options to compare then.
      EXPECT_NE(error.find("--scale"), std::string::npos);
      continue;
    }
    EXPECT_EQ(o->scale, c.scale);
    EXPECT_EQ(o->scaleFill, c.fill);
  }
}

TEST(Options, FullScreenIsSpelledExactly) {
  std::string error;
  EXPECT_TRUE(ParseOptions({"FULLSCREEN", "a.cmml"}, &error)->fullScreen);
  std::optional<TOptions> lower = ParseOptions({"fullscreen"}, &error);
  ASSERT_TRUE(lower);
  EXPECT_FALSE(lower->fullScreen);
  // In lower case the word is an ordinary argument and becomes the page file.
  EXPECT_EQ(lower->pageFile, "fullscreen");
}

}  // namespace
}  // namespace mevok
