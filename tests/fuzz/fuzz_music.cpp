// The ".wbr" music loader on any bytes, then the sequencer playing what it
// loaded on every channel for a second and a half of output.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sound/music_file.h"
#include "sound/synthesizer.h"
#include "platform/headless/virtual_audio_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mevok::TMusicData music;
  int32_t result = mevok::LoadMusicBytes(std::vector<uint8_t>(data, data + size), &music, [] {});
  if (result != mevok::kMusicOk && result != mevok::kMusicNewer) return 0;
  struct TStoppedClock : mevok::TClock {
    double NowMs() override { return 0; }
    void SleepMs(int) override {}
  } clock;
  mevok::TVirtualAudioDevice device(clock);
  mevok::TSynthesizer synth(&device);
  struct TNoFiles : mevok::TSampleFiles {
    std::string Find(const std::string&) override { return {}; }  // no disk access
  } noFiles;
  synth.sampleFiles = &noFiles;
  for (int c = 0; c < mevok::kChannels; ++c)
    if (!music[c].empty()) synth.StartChannel(c, music[c]);
  synth.BeginBatch();
  for (int i = 0; i < 65536; ++i) synth.MixOnce(i);
  synth.EndBatch();
  return 0;
}
