#include "sdl_audio_device.h"

#include <algorithm>
#include <cstring>

#ifndef __EMSCRIPTEN__
#include "lazy_libs/alsa_errors.h"
#endif

namespace mevok {

std::unique_ptr<TSdlAudioDevice> TSdlAudioDevice::Create(std::string* error) {
#ifndef __EMSCRIPTEN__  // the browser's sound is Web Audio
  SilenceAlsaErrors();  // a missing sound card is said once, by the caller
#endif
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *error = SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = Callback;
  auto device = std::unique_ptr<TSdlAudioDevice>(new TSdlAudioDevice(0));
  want.userdata = device.get();
  SDL_AudioSpec have{};
  // SDL converts to whatever the hardware wants; we always see our format.
  device->id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device->id_ == 0) {
    *error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(device->id_, 0);
  return device;
}

TSdlAudioDevice::~TSdlAudioDevice() {
  SDL_CloseAudioDevice(id_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int32_t TSdlAudioDevice::Start(const int16_t* ring, uint32_t length) {
  // Held only while the ring is swapped, never while sound is written.
  SDL_LockAudioDevice(id_);
  ring_ = ring;
  length_ = length;
  position_.store(0, std::memory_order_release);
  computedUpTo_.store(0, std::memory_order_release);
  playing_.store(true, std::memory_order_release);
  if (firstSoundAt_.load(std::memory_order_relaxed) < 0)
    firstRingStartedAt_.store(static_cast<int64_t>(samplesOut_.load(std::memory_order_acquire)), std::memory_order_relaxed);
  SDL_UnlockAudioDevice(id_);
  return kDeviceOk;
}

void TSdlAudioDevice::Stop() {
  SDL_LockAudioDevice(id_);
  playing_.store(false, std::memory_order_release);
  SDL_UnlockAudioDevice(id_);
}

void TSdlAudioDevice::Callback(void* self, Uint8* stream, int bytes) {
  static_cast<TSdlAudioDevice*>(self)->Play(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(bytes) / 2);
}

void TSdlAudioDevice::Play(int16_t* out, uint32_t count) {
  const uint64_t before = samplesOut_.fetch_add(count, std::memory_order_acq_rel);
  buffers_.fetch_add(1, std::memory_order_relaxed);
  if (!playing_.load(std::memory_order_acquire) || length_ == 0) {
    std::memset(out, 0, count * 2);
    return;
  }
  uint32_t position = position_.load(std::memory_order_relaxed);
  // Playing past what the main thread computed is an underrun (computed
  // positions run ahead once the first fill happened).
  uint32_t computed = computedUpTo_.load(std::memory_order_acquire);
  if (computed != 0 && static_cast<int32_t>(computed - (position + count)) < 0) {
    underruns_.fetch_add(1, std::memory_order_relaxed);
    if (position >= 44100) lateUnderruns_.fetch_add(1, std::memory_order_relaxed);
  }
  uint32_t index = position % length_;
  for (uint32_t i = 0; i < count; ++i) {
    out[i] = ring_[index];
    if (++index == length_) index = 0;
  }
  position_.store(position + count, std::memory_order_release);
  if (firstSoundAt_.load(std::memory_order_relaxed) < 0) {
    // Until the first sound, each buffer is looked through for it; an opened
    // ring starts filled with 128, which is no sound.
    const int16_t* sound = std::find_if(out, out + count, [](int16_t s) { return s > 128 || s < -128; });
    if (sound != out + count) firstSoundAt_.store(static_cast<int64_t>(before + (sound - out)), std::memory_order_relaxed);
  }
}

}  // namespace mevok
