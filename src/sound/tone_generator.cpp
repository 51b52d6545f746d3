/*
 * Starts and stops the device on the ring, and turns a note into a phase increment for a channel's
 * waveform.
 */
#include "tone_generator.h"

#include "synth_tables.h"

namespace mevok {

void TToneGenerator::SetError(int32_t code) {
  char buffer[24];
  lastError_ = code;
  lastErrorText_ = DeviceErrorText(code, buffer);
}

void TToneGenerator::Open() {
  if (opened_) return;
  ringLength_ = requestedLength_;
  ring_.fill(128);
  int32_t code = device_ ? device_->Start(ring_.data(), ringLength_) : kDeviceNoDriver;
  SetError(code);
  failed_ = code != kDeviceOk;
  opened_ = !failed_;
}

void TToneGenerator::Close() {
  if (opened_) {
    // opened_ is set only after a successful Start, so device_ is not null here.
    device_->Stop();
    ring_.fill(128);
  }
  opened_ = false;
}

int32_t NoteIncrement(const TToneChannel& channel, int note, int32_t detune) {
  const auto& inc = NoteIncrements();
  if (channel.waveNumber < kTableWaves) return inc[note] + detune * (inc[note] / 2048);
  int b = channel.indexBits;
  if (b < 2) return channel.increment;
  // Note 36 plays a sample at the speed it was recorded at.
  uint32_t perCycle = (uint32_t{1} << 30 >> (b - 2)) / static_cast<uint32_t>(inc[36] / 65536);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(perCycle) * (inc[note] / 65536)));
}

}  // namespace mevok
