// The screen's mouse handlers: pointer events in game coordinates become
// script globals ($mouseX, $mouseY, $mouseSX, $mouseSY, $leftButton,
// $rightButton) and script calls (a press on sprites calls their owners'
// mouseDown, elsewhere $_mouse_event.onDown).
#pragma once
#include <cstdint>

#include "platform/clock.h"

namespace mevok {

// What a press or a drag asks of the frame loop (the player's context).
class TMouseFrames {
 public:
  virtual ~TMouseFrames() = default;
  // Design mode: one run of the root process, then a drawing pass.
  virtual void DesignStep() = 0;
  // One idle call of the frame loop, from inside a drag.
  virtual void RunFrameLoop() = 0;
};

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
  // The clock the moves' times are read on: the player's (virtual when
  // headless). Null: the process's steady clock.
  TClock* clock = nullptr;
  // The frame loop a press or a drag runs; null: none runs.
  TMouseFrames* frames = nullptr;
};

TMouse& Mouse();

}  // namespace mevok
