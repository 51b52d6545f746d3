// One turn of the player, for whoever owns the loop: the desktop player calls
// it and sleeps until the next frame or an event, the headless player calls
// it once per frame period of virtual time, and a host that calls the player
// once per display frame (a browser page) calls it from there.
#pragma once
#include "frame_loop.h"
#include "period_count.h"

namespace mevok {

struct TPlayerUi;
class TScreenWiring;

class TPlayerStep {
 public:
  // How the time between two turns is counted for the replay's frame
  // numbers: measured on the clock, or one frame period per turn (virtual
  // time, where every turn is one period).
  enum class TTurnTime { Measured, OnePeriod };

  TPlayerStep(TClock& clock, TScreenWiring& screen, const TPlayerUi& ui, TTurnTime turnTime);
  ~TPlayerStep();
  TPlayerStep(const TPlayerStep&) = delete;
  TPlayerStep& operator=(const TPlayerStep&) = delete;

  // Runs what is due now: the events (the window's, then the replay's due by
  // the next period), the game's frames unless the menu or the about box
  // freezes it, the screen's timers. Returns the milliseconds until the next
  // frame is due (0 or less: at once).
  double Step();

  TFrameLoop& Loop() { return loop_; }
  // Frame periods since the loader's hold ended (what --frames counts).
  long Periods() const { return count_.Periods(); }
  // The loader's hold (the first two seconds) is over and the game runs.
  bool Released() const { return released_; }
  // Lets the game run from the next turn on, for a host that held it back
  // itself while it loaded.
  void EndHold() { holdMs_ = 0; }

 private:
  TClock& clock_;
  TScreenWiring& screen_;
  const TPlayerUi& ui_;
  TTurnTime turnTime_;
  TFrameLoop loop_;  // draws through screen_
  TPeriodCount count_;
  double started_;
  double holdMs_;
  double lastTurn_ = 0;
  bool released_ = false;
};

}  // namespace mevok
