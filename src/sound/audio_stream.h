// The audio stream keeps the synthesizer's ring filled ahead of the device's
// play position, owns the loaded music and sound effects, and is where
// everything scripts do with sound arrives. Everything runs on the main
// thread; the device only reads the ring behind the part being written.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "music_file.h"
#include "synthesizer.h"
#include "wav_recorder.h"

namespace mevok {

// What the last file operation or device start left.
enum TAudioStatus : int32_t {
  kAudioOk = 0,
  kAudioCannotOpen = 1,
  kAudioNotWav = 2,
  kAudioBadMusic = 3,
  kAudioDeviceFailed = 4,
  kAudioNewerMusic = 5,
};

class TAudioStream {
 public:
  explicit TAudioStream(TAudioDevice* device);
  ~TAudioStream();

  TSynthesizer& synth() { return synth_; }
  int32_t status = kAudioOk;

  // The ring length used at the next open (256..59999).
  int32_t bufferSize() const { return static_cast<int32_t>(synth_.RequestedLength()); }
  void SetBufferSize(int32_t samples) { synth_.SetRequestedLength(samples); }
  // How many samples after the play position an effect starts.
  int32_t delay() const { return delay_; }
  void SetDelay(int32_t samples) {
    if (samples >= 0 && samples < bufferSize() - 10) delay_ = samples;
  }
  // How far ahead of the play position music is computed.
  void SetLead(int32_t samples) { lead_ = samples; }
  int32_t lead() const { return lead_; }

  void StartStreaming();  // opens the device and starts every channel with music
  void StartSynth();      // opens the device unless it is open
  void Enable(bool on);
  void Fill();            // computes sound from the last window up to the lead
  void StopAllMusic();
  void ReleaseMusic();
  int32_t LoadMusic(const std::string& file);  // the result becomes the status
  void SetMusic(TMusicData music);             // music already in memory
  void SetMasterVolume(int32_t volume);
  void Calibrate(int32_t width, int32_t offset);
  // 0: play position + offset; 1: window start; 2: window end; 3: lag.
  int32_t Position(int32_t kind);
  void QueueEvent(int32_t channel, int32_t kind, int32_t value, int32_t time);

  // An effect's handle, or 0 when the file is missing or not a usable WAV.
  int32_t LoadEffect(const std::string& path);
  bool HasEffect(int32_t handle) const { return effects_.count(handle) != 0; }
  void PlayEffect(int32_t handle, bool loop, int32_t volume);
  // Closes the device and silences every voice; releases the effect if loaded.
  void FreeEffect(int32_t handle);
  // Releases the effect of an object that is gone; voices playing it play on
  // to their end, and then its samples go.
  void DropEffect(int32_t handle);

  // Every sample the device plays from now on is written to *recorder.
  void RecordTo(TWavRecorder* recorder);
  // Writes what was played up to now (the end of a recorded run).
  void FinishRecording();

  int64_t windowStart() const { return windowStart_; }
  int64_t windowEnd() const { return windowEnd_; }

 private:
  void OpenDevice();
  void CloseDevice();
  void TrackPlayed();
  void FillCalibration(uint32_t p, uint32_t n);
  bool IsPlaying(const std::vector<uint8_t>& samples);
  void ReleaseFinishedEffects();

  TSynthesizer synth_;
  TAudioDevice* device_;
  TMusicData music_;
  std::map<int32_t, std::vector<uint8_t>> effects_;
  std::vector<std::vector<uint8_t>> finishing_;  // samples of dropped effects still playing
  int32_t nextHandle_ = 1;
  int32_t lead_ = 20000;
  int32_t delay_ = 2000;
  bool firstBatch_ = false;
  int64_t windowStart_ = 0, windowEnd_ = 0;
  int32_t positionOffset_ = 2000;
  int32_t calibrationWidth_ = 0;
  int32_t lag_ = 0;

  TWavRecorder* recorder_ = nullptr;
  uint32_t recordedUpTo_ = 0;      // ring position recorded so far
  uint64_t samplesOutAtClose_ = 0;  // device output when it last stopped playing the ring
};

}  // namespace mevok
