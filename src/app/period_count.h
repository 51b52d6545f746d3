// How long the game has been released from the loader's hold, in frame
// periods: the frames it ran, and the periods in which it ran none (paused
// with F3, frozen under the menu, no page running). --frames ends on it and
// replayed input is due by it, so a paused run still ends and a replay can
// resume it.
#pragma once

namespace mevok {

class TPeriodCount {
 public:
  // One turn of the loop, `elapsedMs` after the previous one, which ran
  // `ranFrames` frames of `framePeriodMs`.
  void Turn(double elapsedMs, long ranFrames, int framePeriodMs) {
    if (ranFrames > 0) {
      periods_ += ranFrames;
      heldMs_ = 0;
      return;
    }
    const int period = framePeriodMs > 0 ? framePeriodMs : 1;
    heldMs_ += elapsedMs;
    long whole = static_cast<long>(heldMs_ / period);
    periods_ += whole;
    heldMs_ -= static_cast<double>(whole) * period;
  }
  long Periods() const { return periods_; }

 private:
  long periods_ = 0;
  double heldMs_ = 0;  // held time not yet a whole period
};

}  // namespace mevok
