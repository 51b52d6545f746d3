// The frame's drop passes (Boot's _n_dropHalted and _n_dropDead) skip a list
// nothing changed in since it was found clean; these tests change a clean list
// in every way a script can and require the pass to see it. Each case runs in
// one snippet: compiling a snippet would itself make every list unclean.
#include <gtest/gtest.h>

#include <string>

#include "kernel_fixture.h"
#include "runtime/boot_natives.h"

namespace mevok::test {
namespace {

constexpr const char* kFrame = R"(extends Object;
native _n_execAll;
native _n_dropHalted;
native _n_dropDead;
function dropHalted(a) { _n_dropHalted(a); }
function dropDead(a) { _n_dropDead(a); }
)";

constexpr const char* kMob = R"(extends Char;
function kill() { _dead = 1; }
)";

constexpr const char* kWalker = R"(extends Object;
while (1) suspend();
)";

// An isDead of its own: every call is logged, and $doomed dies.
constexpr const char* kJudged = R"(extends Object;
function isDead() {
  $log = $log + name;
  return this == $doomed;
}
)";

class DropPassTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    if (HasFatalFailure()) return;
    BindNativeTable(kBootBookkeepingNatives, AddClass("usrglobal", "Frame", kFrame));
    AddClass("usrglobal", "Mob", kMob);
    AddClass("usrglobal", "Walker", kWalker);
    AddClass("usrglobal", "Judged", kJudged);
  }
  void TearDown() override {
    Run("$f = null; $c = null; $p = null; $m = null; $doomed = null;");
    KernelTest::TearDown();
  }
  void Ok(const std::string& statements) {
    ASSERT_EQ(Run(statements), 0) << statements << ": " << (log.errors.empty() ? "" : log.errors.back());
  }
};

TEST_F(DropPassTest, ADeadObjectLeavesACleanListWhateverMadeItDead) {
  struct TCase {
    const char* change;
    int size;
  };
  const TCase cases[] = {
      {"", 4},
      {"$c.get(2)._dead = 0;", 4},
      {"$c.get(1)._dead = 1;", 3},
      {"$c.get(1).kill();", 3},
      // Dead before the last pass, then added or put in place of another.
      {"$m = new Mob(); $m.kill(); $f.dropDead($c); $c.add($m);", 4},
      {"$m = new Mob(); $m.kill(); $f.dropDead($c); $c.insert(0, $m);", 4},
      {"$m = new Mob(); $m.kill(); $f.dropDead($c); $c.set(0, $m);", 3},
  };
  for (const TCase& c : cases) {
    Ok("$f = new Frame(); $c = new Array(); for (i = 0; i < 4; i++) $c.add(new Mob()); $f.dropDead($c);"
       "$size = $c.size();" + std::string(c.change) + "$f.dropDead($c);");
    EXPECT_EQ(IntOf("$size"), 4);
    EXPECT_EQ(IntOf("$c.size()"), c.size) << c.change;
    EXPECT_EQ(IntOf("$c.indexOf($m)"), -1) << c.change;
  }
}

TEST_F(DropPassTest, AHaltedOrFreedProcessLeavesACleanListAndIsFreed) {
  struct TCase {
    const char* change;
    int size;
  };
  const TCase cases[] = {
      {"", 3},
      {"$m = $p.get(1); $m.kill();", 2},
      {"$m = $p.get(1); $m.free();", 2},
      {"$m = new Process(new Walker()); $m.kill(); $f.dropHalted($p); $p.add($m);", 3},
  };
  for (const TCase& c : cases) {
    Ok("$m = null; $f = new Frame(); $p = new Array();"
       "for (i = 0; i < 3; i++) $p.add(new Process(new Walker()));"
       "$f.dropHalted($p); $size = $p.size();" +
       std::string(c.change) + "$f.dropHalted($p);");
    EXPECT_EQ(IntOf("$size"), 3);
    EXPECT_EQ(IntOf("$p.size()"), c.size) << c.change;
    if (c.size == 3 && *c.change) {
      EXPECT_EQ(IntOf("$p.indexOf($m)"), -1) << c.change;
    }
    if (*c.change) {
      EXPECT_EQ(TextOfExpr("$m._p"), "null") << c.change;
    }
  }
}

TEST_F(DropPassTest, ObjectsWithTheirOwnTestAreAskedAtEveryPassLastToFirst) {
  Ok("$log = \"\"; $f = new Frame(); $c = new Array();"
     "for (i = 0; i < 3; i++) { $m = new Judged(); $m.name = i; $c.add($m); }"
     "$c.add(new Mob());"
     "$f.dropDead($c); $doomed = $c.get(1); $f.dropDead($c);");
  EXPECT_EQ(TextOfExpr("$log"), "210210");
  EXPECT_EQ(IntOf("$c.size()"), 3);
  EXPECT_EQ(IntOf("$c.indexOf($doomed)"), -1);
}

}  // namespace
}  // namespace mevok::test
