// The player's one sound system: the device, the audio stream on it, the
// sound switch, what kind of music plays, and the MIDI player it steers.
#pragma once
#include <memory>

#include "audio_device.h"
#include "audio_stream.h"
#include "midi_control.h"
#include "wav_recorder.h"

namespace mevok {

enum class TMusicMode { None = 0, Own = 1, Midi = 2 };

struct TSoundSystem {
  explicit TSoundSystem(std::unique_ptr<TAudioDevice> dev) : device(std::move(dev)), stream(device.get()) {}
  std::unique_ptr<TAudioDevice> device;
  // What --record-audio writes, and where the synthesizer finds a song's
  // sample files; declared before the stream that uses them.
  std::unique_ptr<TWavRecorder> recorder;
  std::unique_ptr<TSampleFiles> sampleFiles;
  TAudioStream stream;
  bool soundOn = true;  // off: effects and music are not started
  TMusicMode musicMode = TMusicMode::None;
  bool repeat = false;  // for MIDI files; kept between calls
  TMidiControl midi;

  // The sound switch of the menu: off also stops what plays.
  void SetSoundOn(bool on);
};

// The running player's sound, or none (scripts then make no sound): the sound
// library's one global. The run that starts the sound owns it (app/sound_wiring).
extern TSoundSystem* gSound;

}  // namespace mevok
