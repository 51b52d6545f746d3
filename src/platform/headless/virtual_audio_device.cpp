/*
 * Playback is clock arithmetic: Start notes the time, and Position counts the samples since then,
 * 0 while stopped.
 */
#include "virtual_audio_device.h"

namespace mevok {

int32_t TVirtualAudioDevice::Start(const int16_t*, uint32_t) {
  startedMs_ = clock_.NowMs();
  playing_ = true;
  return kDeviceOk;
}

uint32_t TVirtualAudioDevice::Position() {
  if (!playing_) return 0;
  return static_cast<uint32_t>(Samples(clock_.NowMs()) - Samples(startedMs_));
}

}  // namespace mevok
