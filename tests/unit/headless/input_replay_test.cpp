// The --input replay: each line becomes the event a window would deliver.
#include <gtest/gtest.h>

#include "platform/headless/input_replay.h"

namespace mevok {
namespace {

TEST(InputReplay, LinesBecomeTheWindowsEvents) {
  TInputReplay replay;
  std::vector<std::string> problems;
  // The leading numbers are out of order on purpose, 2 before 1. The comment, the blank line and
  // the CR LF end must all pass without a problem.
  EXPECT_TRUE(replay.Parse("# comment\n"
                           "2 key 65 down\r\n"
                           "\n"
                           "1 mouse 30 40 down right\n"
                           "2 mouse 31 41 move\n"
                           "3 key 1 up\n"
                           "3 text ok\n",
                           &problems));
  EXPECT_TRUE(problems.empty());
  std::vector<TInputEvent> first = replay.Take(1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].kind, TEventKind::MouseDown);
  EXPECT_EQ(first[0].button, TMouseButton::Right);
  EXPECT_EQ(first[0].x, 30);
  // Both events numbered 2 come in the order of their lines, key before mouse, and the event taken
  // with 1 is not given again.
  std::vector<TInputEvent> second = replay.Take(2);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].kind, TEventKind::KeyDown);
  EXPECT_EQ(second[0].key, 65);
  EXPECT_EQ(second[0].symbol, 65);
  EXPECT_EQ(second[1].kind, TEventKind::MouseMove);
  // A number past the last line's still collects what is waiting, here the two events numbered 3.
  std::vector<TInputEvent> third = replay.Take(10);
  ASSERT_EQ(third.size(), 2u);
  EXPECT_EQ(third[0].kind, TEventKind::KeyUp);
  EXPECT_EQ(third[0].key, 1);  // a code no keyboard key gives
  EXPECT_EQ(third[1].text, "ok");
  EXPECT_TRUE(replay.Done());
}

TEST(InputReplay, BadLinesAreNamedAndSkipped) {
  TInputReplay replay;
  std::vector<std::string> problems;
  EXPECT_FALSE(replay.Parse("0 key 65 down\nx key 1 up\n4 key 300 down\n4 key 65 pressed\n5 mouse 1 2 drag\n"
                            "6 mouse 1 2 down middle\n7 jump\n8 key 65 up\n",
                            &problems));
  ASSERT_EQ(problems.size(), 7u);
  EXPECT_EQ(problems[0].rfind("line 1: ", 0), 0u);
  EXPECT_EQ(problems[6].rfind("line 7: unknown event 'jump'", 0), 0u);
  // Parse returned false, yet the good eighth line was kept.
  EXPECT_EQ(replay.Take(100).size(), 1u);
}

}  // namespace
}  // namespace mevok
