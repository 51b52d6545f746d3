// Snippets that never end are stopped and reported, also when every step is
// slow. Found by fuzzing: a loop that read a field of null at every step made
// each run of the step budget build a warning per step, so the run limit alone
// let it go on for minutes.
#include "kernel_fixture.h"

namespace mevok::test {
namespace {

using SnippetLimitTest = KernelTest;

TEST_F(SnippetLimitTest, EndlessSnippetsAreStoppedAndReported) {
  for (const char* body : {"while (1) { i = i + 1; }", "nothing = null; while (1) { nothing.missing; }"}) {
    log.errors.clear();
    EXPECT_EQ(Run(body), kSnippetFailed) << body;
    EXPECT_TRUE(log.Reported("Snippet did not finish: ")) << body;
  }
}

}  // namespace
}  // namespace mevok::test
