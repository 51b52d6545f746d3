// The sound card through SDL: 44100 Hz, mono, signed 16-bit. The callback,
// on SDL's audio thread, only copies the ring at the play position and
// counts; the main thread writes ahead of that position.
#pragma once
#include <SDL.h>

#include <atomic>
#include <memory>
#include <string>

#include "platform/audio_device.h"

namespace mevok {

class TSdlAudioDevice : public TAudioDevice {
 public:
  // The opened device, or nothing (with the reason in *error) when the
  // machine has no usable sound output.
  static std::unique_ptr<TSdlAudioDevice> Create(std::string* error);
  ~TSdlAudioDevice() override;

  int32_t Start(const int16_t* ring, uint32_t length) override;
  void Stop() override;
  uint32_t Position() override { return position_.load(std::memory_order_acquire); }
  uint64_t SamplesOut() override { return samplesOut_.load(std::memory_order_acquire); }
  uint64_t Underruns() override { return underruns_.load(std::memory_order_relaxed); }
  uint64_t UnderrunsAfterFirstSecond() override { return lateUnderruns_.load(std::memory_order_relaxed); }
  uint64_t Buffers() override { return buffers_.load(std::memory_order_relaxed); }
  int64_t FirstSoundAt() override { return firstSoundAt_.load(std::memory_order_relaxed); }
  int64_t FirstRingStartedAt() override { return firstRingStartedAt_.load(std::memory_order_relaxed); }
  void SetComputedUpTo(uint32_t position) override { computedUpTo_.store(position, std::memory_order_release); }

 private:
  explicit TSdlAudioDevice(SDL_AudioDeviceID id) : id_(id) {}
  static void Callback(void* self, Uint8* stream, int bytes);
  void Play(int16_t* out, uint32_t count);

  SDL_AudioDeviceID id_;
  // Set while the device is paused between Start and Stop, read by the callback.
  const int16_t* ring_ = nullptr;
  uint32_t length_ = 0;
  std::atomic<bool> playing_{false};
  std::atomic<uint32_t> position_{0};
  std::atomic<uint32_t> computedUpTo_{0};
  std::atomic<uint64_t> samplesOut_{0};
  std::atomic<uint64_t> underruns_{0};
  std::atomic<uint64_t> lateUnderruns_{0};
  std::atomic<uint64_t> buffers_{0};
  std::atomic<int64_t> firstSoundAt_{-1};
  std::atomic<int64_t> firstRingStartedAt_{-1};
};

}  // namespace mevok
