// The compile stack: work runs to its end there, deep recursion fits, and an
// exception comes back to the caller.
#include "compiler/compile_stack.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace mevok {
namespace {

// About 64 MB of frames: far more than the 8 MB a default thread has.
int Deep(int n) {
  volatile char frame[512];
  frame[0] = static_cast<char>(n);
  return n == 0 ? frame[0] : Deep(n - 1) + (frame[0] & 0);
}

TEST(CompileStack, RunsDeepWorkAndPassesErrorsBack) {
  int result = -1;
  RunOnCompileStack([&] { result = Deep(100000); });
  EXPECT_EQ(result, 0);
  EXPECT_THROW(RunOnCompileStack([] { throw std::runtime_error("Syntax Error"); }), std::runtime_error);
  // A nested call runs where it is, on the compile stack already.
  int depth = 0;
  RunOnCompileStack([&] { RunOnCompileStack([&] { depth = Deep(1000); }); });
  EXPECT_EQ(depth, 0);
}

}  // namespace
}  // namespace mevok
