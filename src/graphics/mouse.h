// The screen's mouse handlers: pointer events in game coordinates become
// script globals ($mouseX, $mouseY, $mouseSX, $mouseSY, $leftButton,
// $rightButton) and script calls (a press on sprites calls their owners'
// mouseDown, elsewhere $_mouse_event.onDown).
#pragma once
#include <cstdint>
#include <functional>

namespace mevok {

class TMouse {
 public:
  void Down(int x, int y, bool left, bool right);
  void Move(int x, int y, bool left, bool right);
  void Up(int x, int y, bool leftReleased, bool rightReleased);

  // A right release within this Manhattan distance of its press is a click.
  static constexpr int kClickSlop = 8;

  bool leftDown = false, rightDown = false;
  int lastX = 0, lastY = 0;
  int64_t lastMoveMs = 0;
  int rightPressX = 0, rightPressY = 0;
  bool rightPressPending = false;
  // Set by the last right release: whether it counted as a click.
  bool lastRightWasClick = false;
  // Milliseconds of the multimedia clock; the player points it at its clock.
  std::function<int64_t()> clock;
  // The frame loop's design-mode single step (one run of the root process,
  // then a drawing pass), and one idle call of the loop from inside a drag;
  // the player sets both. Empty: nothing.
  std::function<void()> designStep;
  std::function<void()> runFrameLoop;
};

TMouse& Mouse();

}  // namespace mevok
