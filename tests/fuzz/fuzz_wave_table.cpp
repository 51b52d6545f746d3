// The wave table file "tones.wdt" on any bytes, then a note played on every
// waveform and envelope shape it gave.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "fuzz_support.h"
#include "sound/synthesizer.h"
#include "platform/headless/virtual_audio_device.h"
#include "sound/wave_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  struct TStoppedClock : mevok::TClock {
    double NowMs() override { return 0; }
    void SleepMs(int) override {}
  } clock;
  mevok::TVirtualAudioDevice device(clock);
  mevok::TSynthesizer synth(&device);
  try {
    mevok::LoadWaveTable(mevok::fuzz::WriteInput(data, size, ".wdt"), &synth.waveTable());
  } catch (const std::runtime_error&) {
    return 0;
  }
  // A note of one tick on each waveform: 'f' selects the wave, 'k' the shape.
  static const std::vector<uint8_t> notes = [] {
    std::vector<uint8_t> n;
    for (int w = 0; w < mevok::kTableWaves; ++w) n.insert(n.end(), {'f', uint8_t(w), 'k', uint8_t(w % 16), 45, 1, 0});
    n.push_back(255);
    return n;
  }();
  synth.StartChannel(0, notes);
  synth.BeginBatch();
  for (int i = 0; i < 8192; ++i) synth.MixOnce(i);
  synth.EndBatch();
  return 0;
}
