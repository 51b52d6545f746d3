// The headless device: it "plays" at exactly 44100 samples per second of the
// clock it is given (the player's virtual clock), so a run sounds the same on
// every machine.
#pragma once
#include "platform/audio_device.h"
#include "platform/clock.h"

namespace mevok {

class TVirtualAudioDevice : public TAudioDevice {
 public:
  explicit TVirtualAudioDevice(TClock& clock) : clock_(clock) {}
  int32_t Start(const int16_t* ring, uint32_t length) override;
  void Stop() override { playing_ = false; }
  uint32_t Position() override;
  uint64_t SamplesOut() override { return Samples(clock_.NowMs()); }

 private:
  static uint64_t Samples(double ms) { return ms <= 0 ? 0 : static_cast<uint64_t>(ms * 44.1); }
  TClock& clock_;
  double startedMs_ = 0;
  bool playing_ = false;
};

}  // namespace mevok
