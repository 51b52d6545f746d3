// The tone generator: the ring of 16-bit samples that the device plays in a
// loop, the wave table, and the arithmetic by which one channel turns its
// phase and volume into a sample value.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "audio_device.h"
#include "wave_table.h"

namespace mevok {

constexpr uint32_t kMaxRing = 65536;

// The tone part of a channel: where it is in which waveform, how fast it moves.
struct TToneChannel {
  uint32_t phase = 0;
  int32_t increment = 0;
  const uint8_t* waveform = nullptr;
  int indexBits = 5;       // top phase bits that index the waveform
  bool oneShot = false;    // a sample wave that plays once and stays at its end
  int waveNumber = 0;      // 0-95 table wave, 96-111 sample wave

  // The channel's share of one output sample at volume product f (f > 0),
  // moving the phase on by one sample.
  int32_t Contribute(int32_t f) {
    uint32_t index = indexBits > 0 ? phase >> (32 - indexBits) : 0;
    int64_t w = waveform[index];
    int32_t value = static_cast<int32_t>(w * f / 2048 - f / 16);
    int32_t signedPhase = static_cast<int32_t>(phase);
    if (!oneShot || signedPhase >= 0 || signedPhase < -2 * static_cast<int64_t>(increment))
      phase += static_cast<uint32_t>(increment);
    return value;
  }
};

class TToneGenerator {
 public:
  explicit TToneGenerator(TAudioDevice* device) : device_(device) { ring_.fill(128); }
  virtual ~TToneGenerator() { Close(); }
  TToneGenerator(const TToneGenerator&) = delete;
  TToneGenerator& operator=(const TToneGenerator&) = delete;

  // Takes effect at the next open; values outside 256..59999 are ignored.
  void SetRequestedLength(int32_t length) {
    if (length >= 256 && length < 60000) requestedLength_ = static_cast<uint32_t>(length);
  }
  uint32_t RequestedLength() const { return requestedLength_; }

  // Starts the device on a ring of the requested length filled with 128.
  void Open();
  void Close();
  bool opened() const { return opened_; }
  bool failed() const { return failed_; }
  int32_t lastError() const { return lastError_; }
  const std::string& lastErrorText() const { return lastErrorText_; }

  // Samples played since the open.
  uint32_t PlayPosition() { return device_ ? device_->Position() : 0; }

  int16_t* ring() { return ring_.data(); }
  uint32_t ringLength() const { return ringLength_; }
  TWaveTable& waveTable() { return waveTable_; }

 protected:
  std::array<int16_t, kMaxRing> ring_;
  uint32_t ringLength_ = 22050;
  TWaveTable waveTable_;

 private:
  void SetError(int32_t code);
  TAudioDevice* device_;
  uint32_t requestedLength_ = 22050;
  int32_t lastError_ = 0;
  std::string lastErrorText_;
  bool opened_ = false;
  bool failed_ = false;
};

// One channel's tone increment for note (0-95), detune d and its waveform.
int32_t NoteIncrement(const TToneChannel& channel, int note, int32_t detune);

}  // namespace mevok
