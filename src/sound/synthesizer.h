// The synthesizer: ten tone channels driven by their music data (the
// sequencer) or by events queued from scripts, ten sound-effect voices, and
// the computation of one output sample after another into the ring.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sample_files.h"
#include "tone_generator.h"

namespace mevok {

constexpr int kChannels = 10;
constexpr int kEffectVoices = 10;
constexpr int kEventQueueSize = 64;
constexpr int kFirstSampleWave = 96;
constexpr int kSampleWaveSlots = 16;

enum class TChannelState : uint8_t { Playing = 0, Stopped = 1, Waiting = 2 };

// Music time and play positions are 32-bit counters that run for ever: they
// wrap, and are compared by their difference, so music goes on past the wrap
// (after 13.5 hours at tempo 120, or 90 seconds at the highest tempo).
inline int32_t TimeAfter(int32_t time, int64_t ticks) {
  return static_cast<int32_t>(static_cast<uint32_t>(time) + static_cast<uint32_t>(ticks));
}
inline int32_t TimeBetween(int32_t from, int32_t to) {
  return static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from));
}

// An event scripts queue for a channel: at `time` (event clock), kind 1 sets
// the increment to value, kind 2 the volume; other kinds only take the channel
// over.
struct TChannelEvent {
  int32_t time = 0, kind = 0, value = 0;
};

struct TChannel : TToneChannel {
  std::span<const uint8_t> data;  // the channel's commands; empty: no data
  size_t position = 0;            // next command byte
  TChannelState state = TChannelState::Stopped;
  int32_t nextTime = 0;
  bool rest = false;
  bool tie = false;
  uint16_t volume = 0;
  uint16_t velocity = 128;
  uint16_t envelopeSpeed = 5;
  uint16_t envelopePosition = 0;
  const uint8_t* envelopeShape = nullptr;
  int32_t detune = 0;
  int32_t slideStart = 0, slideEnd = 0, slideDuration = 0;
  int32_t vibratoSpeed = 0, vibratoDepth = 0;
  uint32_t vibratoPhase = 0;
  int32_t vibratoDelay = 0, vibratoDelayLeft = 0, vibratoReset = 0;
  bool external = false;  // driven by queued events rather than its data
  int jumpsThisSample = 0;
  std::array<TChannelEvent, kEventQueueSize> events{};
  int eventRead = 0, eventWrite = 0;
};

// A sound-effect voice plays unsigned 8-bit samples at 44100 Hz.
struct TEffectVoice {
  int32_t remaining = 0;
  int32_t volume = 0;
  int32_t loopLength = 0;  // 0: plays once
  const uint8_t* position = nullptr;

  // The voice's share of one output sample, moving it on by one sample
  // (back to its start when it loops). Only for a voice with remaining > 0.
  int64_t Next() {
    int64_t value = static_cast<int64_t>(*position - 128) * volume;
    if (--remaining == 0 && loopLength > 0) {
      remaining = loopLength;
      position -= loopLength;
    }
    ++position;
    return value;
  }
};

// A recorded sound as a sample wave: 2^indexBits unsigned 8-bit samples.
struct TSampleWave {
  std::vector<uint8_t> data;
  int indexBits = 0;
};

class TSynthesizer : public TToneGenerator {
 public:
  explicit TSynthesizer(TAudioDevice* device);

  // --- Sequencer ---
  void StartChannel(int channel, std::span<const uint8_t> data);
  void StopChannel(int channel);
  // Forgets a channel's data (the music that held it is being released).
  void DropChannelData(int channel);
  void QueueEvent(int channel, int32_t time, int32_t kind, int32_t value);
  void ClearEvents();  // every queue emptied, every channel back to its data
  void SetMasterVolume(int32_t volume) { masterVolume_ = volume; }
  // Finds the sample files that command 'u' names; null: as given only.
  TSampleFiles* sampleFiles = nullptr;

  // --- Output ---
  // Starts a batch of samples: envelopes and vibrato advance on its 2nd, 4th, ...
  void BeginBatch() { alternate_ = false; }
  // Computes one output sample into ring[index]; the event clock is the
  // position events are timed against.
  void ComputeSample(uint32_t index, int32_t eventClock);
  void EndBatch() { tempoRemainder_ %= 120; }
  // The sum of all voices, clipped; stored by ComputeSample.
  int32_t MixOnce(int32_t eventClock);

  // --- Effect voices ---
  std::array<TEffectVoice, kEffectVoices>& voices() { return voices_; }
  // The voice a new effect takes: the first idle of 1-9, else 9.
  int FreeVoice() const;
  void EndLoopingEffects();
  void SilenceEffects();

  // --- Inspection (tests, the stream) ---
  TChannel& channel(int c) { return channels_[c]; }
  int32_t tickCounter() const { return tickCounter_; }
  int32_t tempo() const { return tempo_; }
  const std::string& lastMarker() const { return lastMarker_; }
  const std::string& lastFileName() const { return lastFileName_; }
  TSampleWave& sampleWave(int slot) { return sampleWaves_[slot]; }
  // Loads a WAV file as sample wave `wave` (96-111), as command 'u' does.
  void LoadSampleWave(const std::string& file, int wave);

 private:
  void SyncWait(TChannel& ch);
  void Stop(TChannel& ch);
  void RunCommand(TChannel& ch);
  void PlayNote(TChannel& ch, int opcode, int32_t length);
  void Slide(TChannel& ch, int noteA, int noteB, int32_t length);
  void SelectWave(TChannel& ch, int wave);
  int32_t VolumeProduct(const TChannel& ch) const;
  void ApplyEvents(TChannel& ch, int32_t eventClock);

  std::array<TChannel, kChannels> channels_;
  std::array<TEffectVoice, kEffectVoices> voices_;
  std::array<TSampleWave, kSampleWaveSlots> sampleWaves_;
  int32_t tickCounter_ = 0;
  int32_t tempo_ = 120;
  int64_t tempoRemainder_ = 0;
  int32_t masterVolume_ = 256;
  bool alternate_ = false;
  uint32_t noiseIndex_ = 0;
  uint32_t noiseState_ = 0x12345678;
  std::string lastMarker_, lastFileName_;
};

}  // namespace mevok
