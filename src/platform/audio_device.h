// The sound device, as the synthesizer's audio stream drives it: play a ring
// of 16-bit mono samples at 44100 Hz endlessly, and say how many samples of it
// have been played since it was started. The ring stays owned by the caller,
// who writes only ahead of the play position. The backends implement it
// (desktop/: SDL's device; headless/: the virtual one).
#pragma once
#include <cstdint>

namespace mevok {

// Result codes of Start, in the numbering the error texts use.
enum : int32_t { kDeviceOk = 0, kDeviceNoDriver = 6 };

class TAudioDevice {
 public:
  virtual ~TAudioDevice() = default;
  // Starts playing ring[0..length) in a loop from index 0; the position
  // starts again at 0. A device that cannot play answers a non-zero code.
  virtual int32_t Start(const int16_t* ring, uint32_t length) = 0;
  // Stops playing the ring; the device plays silence meanwhile.
  virtual void Stop() = 0;
  // Samples of the ring played since Start (wrapping at 2^32).
  virtual uint32_t Position() = 0;
  // Samples the device has put out since it was made, silence included.
  virtual uint64_t SamplesOut() = 0;
  // How often the device found no sound ready while playing; and how often
  // after the first second of the ring (start-up excluded).
  virtual uint64_t Underruns() { return 0; }
  virtual uint64_t UnderrunsAfterFirstSecond() { return 0; }
  // How many buffers the device asked for; how many samples (counted like
  // SamplesOut) went out before the first one louder than an empty ring's 128,
  // or -1 while none was; and before the ring that played it started. They
  // say how soon after the device opened, and after the ring started, the
  // first sound reached the device.
  virtual uint64_t Buffers() { return 0; }
  virtual int64_t FirstSoundAt() { return -1; }
  virtual int64_t FirstRingStartedAt() { return -1; }
  // The absolute position (counted like Position) up to which the ring holds
  // computed sound; playing past it is an underrun.
  virtual void SetComputedUpTo(uint32_t) {}
};

}  // namespace mevok
