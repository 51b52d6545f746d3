// The headless backend: no window and virtual time. Every turn of the player
// advances the clock by one frame period, sleeping costs nothing, and no event
// arrives but the replayed ones (input_replay.h), so a run is the same on
// every machine.
#pragma once
#include "platform/platform.h"

namespace mevok {

class THeadlessPlatform : public TPlatform {
 public:
  double NowMs() override { return now_; }
  void SleepMs(int) override {}
  void Advance(double ms) { now_ += ms; }

  bool PollEvent(TInputEvent*) override { return false; }
  void WaitForEvent(int) override {}
  void RequestQuit() override {}
  void StartTextInput(int, int, int, int) override {}
  void StopTextInput() override {}
  std::string ClipboardText() override { return {}; }
  void SetClipboardText(const std::string&) override {}

 private:
  double now_ = 0;
};

}  // namespace mevok
