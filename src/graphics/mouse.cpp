/*
 * Turns presses, moves and releases into script globals, script snippets run through the host, and
 * runs of the frame loop. A press chooses $_tmp_cur_select, which the release then inspects. The
 * right press position travels from Down through Move to Up, where it decides between click and
 * drag.
 */
#include "mouse.h"

#include <chrono>
#include <cstdlib>
#include <string>

#include "runtime/resource.h"
#include "runtime/runtime_state.h"
#include "screen.h"

namespace mevok {

namespace {

bool DesignMode() { return gRuntime.host.designMode && gRuntime.host.designMode(); }

void Snippet(const std::string& code) {
  if (gRuntime.host.runSnippet) gRuntime.host.runSnippet(code);
}

// Ends with the closing bracket and semicolon of a call the caller has opened, as in
// "10,20,1,0);".
std::string Arguments(int x, int y, bool left, bool right) {
  return std::to_string(x) + "," + std::to_string(y) + "," + (left ? "1" : "0") + "," + (right ? "1" : "0") + ");";
}

void DesignStep() {
  if (Mouse().frames) Mouse().frames->DesignStep();
}

int64_t Now(const TMouse& m) {
  if (m.clock) return static_cast<int64_t>(m.clock->NowMs());
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void TMouse::Down(int x, int y, bool left, bool right) {
  leftDown = left;
  rightDown = right;
  if (right) {
    rightPressX = x;
    rightPressY = y;
    rightPressPending = true;
  }
  std::vector<TScriptObject*> hit = Screen().Sprites().HitTest({x, y, x + 1, y + 1});
  std::string args = Arguments(x, y, left, right);
  if (hit.empty()) {
    Snippet("$_tmp_cur_select=0;if ($_mouse_event) $_mouse_event.onDown (" + args);
  } else {
    for (TScriptObject* o : hit) {
      // Owners are not counted: one that died since the frame was drawn is
      // left alone rather than brought back.
      if (o->refCount <= 0) continue;
      // The last owner called stays selected for the release to inspect.
      SetGlobal("$_tmp_cur_select", TValue::Object(o));
      Snippet("$_tmp_cur_select.mouseDown(" + args);
    }
  }
  if (DesignMode()) DesignStep();
}

void TMouse::Move(int x, int y, bool left, bool right) {
  if (Screen().loading || !Screen().started) return;
  const bool design = DesignMode();
  int64_t now = Now(*this);
  // After a pause of over a second the old position is dropped, so outside design mode this move
  // counts as no motion.
  if (now - lastMoveMs > 1000) {
    lastX = x;
    lastY = y;
  }
  int gx = x, gy = y;
  if (design) {
    // Design mode snaps to a grid of 8, so 13 becomes 8. Division rounds towards zero, so
    // negatives are first lowered by 7: -3 becomes -10 / 8 * 8 = -8.
    gx = x / 8 * 8;
    gy = y / 8 * 8;
    if (x < 0) gx = (x - 7) / 8 * 8;
    if (y < 0) gy = (y - 7) / 8 * 8;
    SetGlobal("$mouseX", TValue::Int(gx));
    SetGlobal("$mouseY", TValue::Int(gy));
  }
  leftDown = left;
  rightDown = right;
  if (!left && !right) {
    rightPressX = x;
    rightPressY = y;
    rightPressPending = false;
  } else {
    // This mark lies at least 20 from any release at non-negative coordinates, beyond kClickSlop,
    // so a right drag that returns to its start is still no click.
    rightPressX = rightPressY = -10;
    if (gx != lastX || gy != lastY) {
      if (!design) {
        SetGlobal("$mouseX", TValue::Int(x));
        SetGlobal("$mouseY", TValue::Int(y));
      }
      SetGlobal("$mouseSX", TValue::Int(lastX));
      SetGlobal("$mouseSY", TValue::Int(lastY));
      SetGlobal("$leftButton", TValue::Int(left ? 1 : 0));
      SetGlobal("$rightButton", TValue::Int(right ? 1 : 0));
      if (design) {
        DesignStep();
        DesignStep();
      } else if (Mouse().frames) {
        Mouse().frames->RunFrameLoop();
      }
    }
  }
  lastX = gx;
  lastY = gy;
  lastMoveMs = now;
}

void TMouse::Up(int x, int y, bool leftReleased, bool rightReleased) {
  if (!Screen().started) return;
  if (leftReleased) leftDown = false;
  if (rightReleased) {
    rightDown = false;
    lastRightWasClick = !rightPressPending || std::abs(x - rightPressX) + std::abs(y - rightPressY) <= kClickSlop;
    // The pop-up menu of a click belongs to the development environment.
  }
  rightPressPending = false;
  Snippet("if ($_tmp_cur_select) $_tmp_cur_select.inspect();");
  if (DesignMode()) DesignStep();
}

}  // namespace mevok
