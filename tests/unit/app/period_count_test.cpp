// The periods a --frames run ends on and a replay is timed by: frames that
// ran, and held time (a pause, the menu) in whole frame periods.
#include <gtest/gtest.h>

#include "app/period_count.h"

namespace mevok::test {
namespace {

struct TTurn {
  double elapsedMs;
  long ranFrames;
  int periodMs;
};

TEST(PeriodCountTest, CountsFramesRunAndWholeHeldPeriods) {
  struct TCase {
    const char* what;
    std::vector<TTurn> turns;
    long periods;
  } cases[] = {
      {"frames run count one each, however long the turn", {{17, 1, 17}, {40, 2, 17}, {3, 1, 17}}, 4},
      {"held turns add up to whole periods", {{10, 0, 17}, {10, 0, 17}, {10, 0, 17}}, 1},
      {"a long hold counts every period in it", {{1000, 0, 17}}, 58},
      {"a frame after a hold drops the part period held", {{10, 0, 17}, {5, 1, 17}, {10, 0, 17}}, 1},
      {"a zero frame period counts held milliseconds", {{3, 0, 0}}, 3},
  };
  for (const TCase& c : cases) {
    TPeriodCount count;
    for (const TTurn& t : c.turns) count.Turn(t.elapsedMs, t.ranFrames, t.periodMs);
    EXPECT_EQ(count.Periods(), c.periods) << c.what;
  }
}

}  // namespace
}  // namespace mevok::test
