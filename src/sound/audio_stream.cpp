/*
 * Keeps a ring of samples filled ahead of the device's play position and mixes sound effects into
 * the part already computed. Positions are running sample counts, reduced modulo the ring length
 * only to index the ring. Fill carries on from the window end the previous call left, and opening
 * through StartSynth restarts that window. While a recorder is attached, played samples are copied
 * out before the ring is overwritten or closed. Voices point straight into the effects' sample
 * buffers, so a buffer may go only when no voice uses it.
 */
#include "audio_stream.h"

#include <algorithm>
#include <cstdlib>

#include "wav_loader.h"

namespace mevok {

namespace {

// A negative remainder becomes 0 rather than wrapping: Mod(-3, 100) is 0, not 97.
uint32_t Mod(int64_t value, uint32_t n) {
  int64_t r = value % n;
  return r < 0 ? 0 : static_cast<uint32_t>(r);
}

}  // namespace

TAudioStream::TAudioStream(TAudioDevice* device) : synth_(device), device_(device) {}

// The recording is finished while the ring can still be read, and the recorder is detached so that
// CloseDevice adds nothing more. Voices are silenced before the buffers they point into are freed.
TAudioStream::~TAudioStream() {
  FinishRecording();
  recorder_ = nullptr;
  CloseDevice();
  synth_.SilenceEffects();
  effects_.clear();
  ReleaseMusic();
}

void TAudioStream::OpenDevice() {
  if (synth_.opened()) return;
  synth_.Open();
  if (!synth_.opened()) return;
  // Time spent closed is recorded as silence: closed at 48000 samples out and reopened at 52000,
  // it adds 4000.
  if (recorder_ && device_) recorder_->AppendSilence(device_->SamplesOut() - samplesOutAtClose_);
  recordedUpTo_ = 0;
}

void TAudioStream::CloseDevice() {
  if (!synth_.opened()) return;
  // The last played samples must be fetched before Close, since TrackPlayed does nothing once the
  // synthesizer is closed.
  TrackPlayed();
  if (device_) samplesOutAtClose_ = device_->SamplesOut();
  synth_.Close();
}

void TAudioStream::TrackPlayed() {
  if (!recorder_ || !synth_.opened()) return;
  uint32_t n = synth_.ringLength();
  uint32_t p = synth_.PlayPosition();
  uint32_t count = p - recordedUpTo_;
  if (count > n) {
    // The device went round the ring without us: what it played is gone.
    recorder_->AppendSilence(count - n);
    recordedUpTo_ = p - n;
    count = n;
  }
  const int16_t* ring = synth_.ring();
  // The played stretch may cross the ring's end, so it is copied in two pieces. With n 1000, p
  // 3200 and 1900 recorded, 300 samples are lost to silence, then 800 are copied from index 200
  // and 200 from index 0.
  uint32_t from = recordedUpTo_ % n;
  uint32_t first = std::min(count, n - from);
  recorder_->Append(ring + from, first);
  recorder_->Append(ring, count - first);
  recordedUpTo_ = p;
}

// The recorder is not owned: it must outlive the stream or be detached with nullptr, because the
// destructor still writes to it.
void TAudioStream::RecordTo(TWavRecorder* recorder) {
  recorder_ = recorder;
  recordedUpTo_ = synth_.opened() ? synth_.PlayPosition() : 0;
  samplesOutAtClose_ = device_ ? device_->SamplesOut() : 0;
}

void TAudioStream::FinishRecording() {
  if (!recorder_) return;
  if (synth_.opened()) {
    TrackPlayed();
  } else if (device_) {
    recorder_->AppendSilence(device_->SamplesOut() - samplesOutAtClose_);
    // Moving the mark keeps a second call, or a later reopen, from writing the same silence again.
    samplesOutAtClose_ = device_->SamplesOut();
  }
}

// On a stream already open this changes nothing, so queued events and the current window survive.
void TAudioStream::StartSynth() {
  if (synth_.opened()) return;
  OpenDevice();
  synth_.ClearEvents();
  windowEnd_ = 0;
  firstBatch_ = true;
}

void TAudioStream::StartStreaming() {
  StartSynth();
  if (synth_.failed()) return;
  for (int c = 0; c < kChannels; ++c)
    if (!music_[c].empty()) synth_.StartChannel(c, music_[c]);
}

void TAudioStream::Enable(bool on) {
  if (on)
    StartSynth();
  else
    CloseDevice();
  // This replaces whatever status an earlier file load left.
  status = synth_.failed() ? kAudioDeviceFailed : kAudioOk;
}

void TAudioStream::Fill() {
  if (synth_.failed() || !synth_.opened()) return;
  // Must come before any sample is computed, as the batch may overwrite played samples not yet
  // recorded.
  TrackPlayed();
  uint32_t n = std::min(synth_.ringLength(), kMaxRing);
  uint32_t p = synth_.PlayPosition();
  if (calibrationWidth_ > 0) {
    FillCalibration(p, n);
    return;
  }
  int64_t position = p;
  int64_t start, end;
  if (firstBatch_) {
    // The window includes start but not end, so the first batch computes a single sample: with p 0
    // and lead 20000 that is 19998, and the next fill goes on from 19999.
    start = position + lead_ - 2;
    end = position + lead_ - 1;
    firstBatch_ = false;
  } else {
    start = windowEnd_;
    // The end stays within one sample of a full lap and no further ahead than the lead. With n
    // 30000, lead 20000 and p 500 it is 20500; with n 10000 it is 10499.
    end = position + n - 1;
    if (end - position > lead_) end = position + lead_;
  }
  uint32_t write = Mod(start, n), stop = Mod(end, n);
  // Event time starts at the play position for each batch, although the samples are written
  // further ahead.
  int32_t eventClock = static_cast<int32_t>(p);
  synth_.BeginBatch();
  while (write != stop) {
    synth_.ComputeSample(write, eventClock);
    eventClock = TimeAfter(eventClock, 1);
    write = write + 1 == n ? 0 : write + 1;
  }
  synth_.EndBatch();
  // Voices may have run out during this batch, so buffers of dropped effects can go now.
  if (!finishing_.empty()) ReleaseFinishedEffects();
  windowStart_ = start;
  windowEnd_ = end;
  // The play position is read again after the computing. The lag is negative while the window
  // starts ahead of it: 500 + 2000 - 19999 gives -17499.
  lag_ = static_cast<int32_t>(static_cast<int64_t>(synth_.PlayPosition()) + positionOffset_ - start);
  if (device_) device_->SetComputedUpTo(static_cast<uint32_t>(end));
}

// Rewrites the whole ring with one burst centred on the play position plus the offset, in place of
// music and effects.
void TAudioStream::FillCalibration(uint32_t p, uint32_t n) {
  int64_t half = n / 2;
  // The second modulo handles negative offsets: index 100 with offset -300 in a ring of 1000 gives
  // 800.
  int64_t target = ((static_cast<int64_t>(p % n) + positionOffset_) % n + n) % n;
  int64_t width = calibrationWidth_;
  int16_t* ring = synth_.ring();
  for (uint32_t i = 0; i < n; ++i) {
    int64_t d = static_cast<int64_t>(i) - target;
    // Distance is taken the shorter way round: with n 1000 and target 950, index 20 is 70 away,
    // not 930.
    if (d < -half) d += n;
    if (d >= half) d -= n;
    int64_t distance = std::llabs(d);
    // Sounds 50 of every 100 samples, fading linearly from 20000 at the target to 0 at the width;
    // width 1000 at distance 250 gives 15000.
    ring[i] = i % 100 >= 50 || distance >= width ? 0 : static_cast<int16_t>((width - distance) * 20000 / width);
  }
}

void TAudioStream::StopAllMusic() {
  if (synth_.failed()) return;
  for (int c = 0; c < kChannels; ++c) synth_.StopChannel(c);
  synth_.EndLoopingEffects();
}

void TAudioStream::ReleaseMusic() {
  StopAllMusic();
  for (int c = 0; c < kChannels; ++c) {
    // The synthesizer lets go of the channel's data before the vector holding it is cleared.
    synth_.DropChannelData(c);
    music_[c].clear();
  }
}

int32_t TAudioStream::LoadMusic(const std::string& file) {
  // The old music's release is handed over as a callback, so LoadMusicFile decides when it
  // happens.
  status = LoadMusicFile(file, &music_, [this] { ReleaseMusic(); });
  return status;
}

void TAudioStream::SetMusic(TMusicData music) {
  ReleaseMusic();
  music_ = std::move(music);
}

void TAudioStream::SetMasterVolume(int32_t volume) {
  if (!synth_.failed()) synth_.SetMasterVolume(volume);
}

void TAudioStream::Calibrate(int32_t width, int32_t offset) {
  calibrationWidth_ = width;
  // A width of 0 or less ends calibration but keeps the offset found, which Position and the lag
  // go on using.
  if (width > 0) positionOffset_ = offset;
}

int32_t TAudioStream::Position(int32_t kind) {
  switch (kind) {
    case 0: return static_cast<int32_t>(synth_.PlayPosition() + static_cast<uint32_t>(positionOffset_));
    case 1: return static_cast<int32_t>(windowStart_);
    case 2: return static_cast<int32_t>(windowEnd_);
    case 3: return lag_;
  }
  return 0;
}

void TAudioStream::QueueEvent(int32_t channel, int32_t kind, int32_t value, int32_t time) {
  synth_.QueueEvent(channel, time, kind, value);
}

// Handles start at 1, leaving 0 to mean failure. A successful load leaves status as it was.
int32_t TAudioStream::LoadEffect(const std::string& path) {
  TWavLoader wav(path);
  if (wav.cannotOpen) status = kAudioCannotOpen;
  else if (wav.noFormat) status = kAudioNotWav;
  if (!wav.usable()) return 0;
  int32_t handle = nextHandle_++;
  effects_[handle] = wav.samples();
  return handle;
}

void TAudioStream::PlayEffect(int32_t handle, bool loop, int32_t volume) {
  auto it = effects_.find(handle);
  if (it == effects_.end() || it->second.empty()) return;
  const std::vector<uint8_t>& samples = it->second;
  TEffectVoice& voice = synth_.voices()[synth_.FreeVoice()];
  int32_t length = static_cast<int32_t>(std::min<size_t>(samples.size(), INT32_MAX));
  // The voice reads the effect's own buffer, not a copy.
  voice.position = samples.data();
  voice.remaining = length;
  voice.volume = volume;
  voice.loopLength = loop ? length : 0;
  if (!synth_.opened()) return;

  // Mix the start at once into the sound already computed, so the effect is
  // heard after the delay instead of after the lead.
  TrackPlayed();
  uint32_t n = synth_.ringLength();
  int64_t begin = static_cast<int64_t>(synth_.PlayPosition()) + delay_;
  // A fresh window has computed nothing yet; its first fill starts just before the lead.
  int64_t computedEnd = firstBatch_ ? static_cast<int64_t>(synth_.PlayPosition()) + lead_ - 2 : windowEnd_;
  // Mixing covers only what is already computed: p 500, delay 2000 and window end 20500 give 18000
  // samples, leaving the voice advanced by as many. A start beyond the computed part gives a
  // negative count and mixes nothing.
  int64_t count = std::min<int64_t>(computedEnd - begin, n);
  int16_t* ring = synth_.ring();
  uint32_t index = Mod(begin, n);
  for (int64_t i = 0; i < count && voice.remaining > 0; ++i) {
    // Clamping makes loud sums saturate instead of wrapping: 30000 + 5000 becomes 32767.
    ring[index] = static_cast<int16_t>(std::clamp<int64_t>(ring[index] + voice.Next(), -32768, 32767));
    index = index + 1 == n ? 0 : index + 1;
  }
}

void TAudioStream::DropEffect(int32_t handle) {
  auto it = effects_.find(handle);
  if (it == effects_.end()) return;
  // A shot fired by an object that is gone (`new SoundEffect(f).play();`)
  // still sounds to its end: its samples wait for the voices playing them
  // (a moved vector keeps its buffer, which the voices point into). A loop
  // nobody can stop any more stops now.
  const uint8_t* begin = it->second.data();
  const uint8_t* end = begin + it->second.size();
  // The end address counts as inside the buffer, so a voice that has advanced past the last byte
  // still matches.
  for (TEffectVoice& v : synth_.voices())
    if (v.position && v.position >= begin && v.position <= end && v.loopLength > 0) {
      v.remaining = 0;
      v.position = nullptr;
    }
  if (IsPlaying(it->second)) finishing_.push_back(std::move(it->second));
  effects_.erase(it);
  ReleaseFinishedEffects();
}

bool TAudioStream::IsPlaying(const std::vector<uint8_t>& samples) {
  const uint8_t* begin = samples.data();
  const uint8_t* end = begin + samples.size();
  for (const TEffectVoice& v : synth_.voices())
    if (v.position && v.position >= begin && v.position <= end) return true;
  return false;
}

void TAudioStream::ReleaseFinishedEffects() {
  std::erase_if(finishing_, [this](const std::vector<uint8_t>& samples) { return !IsPlaying(samples); });
}

// Any handle but 0 closes the device, even an unknown one. With every voice silenced first, no
// pointer into the buffers remains in use, so all waiting dropped samples can go too.
void TAudioStream::FreeEffect(int32_t handle) {
  if (handle == 0) return;
  CloseDevice();
  synth_.SilenceEffects();
  effects_.erase(handle);
  finishing_.clear();
}

}  // namespace mevok
