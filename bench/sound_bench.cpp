// The synthesizer against sox: 60 s of ten-channel music with four effect
// voices, computed through the fill routine in 50 ms steps, against sox
// synthesizing ten mixed 60 s sine tones to a file. Both report `realtime`,
// seconds of sound made per second of work.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "sound/audio_stream.h"

namespace mevok {
namespace {

constexpr int kSeconds = 60;

// A silent device whose play position is whatever the benchmark last stored, so the stream can be
// filled as fast as the processor allows instead of in real time.
class TBenchDevice : public TAudioDevice {
 public:
  int32_t Start(const int16_t*, uint32_t) override { return kDeviceOk; }
  void Stop() override {}
  uint32_t Position() override { return position; }
  uint64_t SamplesOut() override { return position; }
  uint32_t position = 0;
};

// A part of eighth notes up and down a scale, looping, on its own wave.
std::vector<uint8_t> Part(int channel) {
  std::vector<uint8_t> m = {'d', 40, 'f', static_cast<uint8_t>(channel * 3), 'e', 3, 'n', static_cast<uint8_t>(channel)};
  if (channel % 3 == 0) m.insert(m.end(), {'s', 1, 6, 20});
  // Taken after the setup bytes, so the jump back repeats the notes without them.
  size_t loop = m.size();
  for (int k = 0; k < 16; ++k) {
    // The scale rises for eight notes and then falls: channel 0 plays 24 to 31, then 32 down to
    // 25, and the loop starts again at 24.
    int note = 24 + channel * 3 + (k < 8 ? k : 16 - k);
    m.insert(m.end(), {static_cast<uint8_t>(note), 0x8a, 0x15});  // 5514: an eighth at tempo 120
  }
  if (channel == 4) m.insert(m.end(), {'j', 40, 52, 0x11, 0x2b});
  // The distance is measured from the 'h' byte, which is about to land at index m.size(). Sixteen
  // notes of three bytes give -48; on channel 4 the five extra bytes make it -53.
  int32_t back = static_cast<int32_t>(loop) - static_cast<int32_t>(m.size());
  m.push_back('h');
  // Stored low byte first; the unsigned conversion keeps the shift well defined, and -48 becomes
  // d0 ff ff ff.
  for (int i = 0; i < 4; ++i) m.push_back(static_cast<uint8_t>(static_cast<uint32_t>(back) >> (8 * i)));
  return m;
}

// A mono 8-bit WAV at 44100 Hz. The data length in the header, 0x2710, is 10000 and must match the
// loop below, which writes a ramp from 103 to 152 every 50 samples.
std::vector<uint8_t> EffectWav() {
  std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
                              0x44, 0xac, 0, 0, 0x44, 0xac, 0, 0, 1, 0, 8, 0, 'd', 'a', 't', 'a', 0x10, 0x27, 0, 0};
  for (int i = 0; i < 10000; ++i) wav.push_back(static_cast<uint8_t>(128 + (i % 50) - 25));
  return wav;
}

void BM_Synthesizer(benchmark::State& state) {
  std::string wavPath = "/tmp/mevok_sound_bench.wav";
  {
    std::vector<uint8_t> wav = EffectWav();
    std::FILE* f = std::fopen(wavPath.c_str(), "wb");
    std::fwrite(wav.data(), 1, wav.size(), f);
    std::fclose(f);
  }
  for (auto _ : state) {
    // A fresh device and stream for each iteration make all of them start from the same state;
    // building them and loading the files stay out of the measured time.
    state.PauseTiming();
    TBenchDevice device;
    TAudioStream stream(&device);
    LoadWaveTable(MEVOK_SOURCE_HOME "/tones.wdt", &stream.synth().waveTable());
    stream.SetBufferSize(44100);
    TMusicData music;
    for (int c = 0; c < kChannels; ++c) music[c] = Part(c);
    stream.SetMusic(music);
    stream.StartStreaming();
    int32_t effect = stream.LoadEffect(wavPath);
    state.ResumeTiming();
    for (int v = 0; v < 4; ++v) stream.PlayEffect(effect, true, 100);
    // 2205 samples are 50 ms at 44100 Hz. Both ends are included, so Fill runs 1201 times, and the
    // position is moved first because the device reports it to the stream.
    for (uint32_t p = 0; p <= kSeconds * 44100; p += 2205) {
      device.position = p;
      stream.Fill();
    }
    benchmark::DoNotOptimize(stream.synth().ring()[123]);
  }
  std::remove(wavPath.c_str());
  state.counters["realtime"] = benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Synthesizer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sox(benchmark::State& state) {
  const std::string command =
      "sox -n -r 44100 -b 16 /tmp/mevok_sox_bench.wav synth 60 sine 220 sine 247 sine 262 sine 294 sine 330 sine 349 "
      "sine 392 sine 440 sine 494 sine 523 channels 10 remix 1-10 2>/dev/null";
  // A range-for benchmark loop must be left explicitly after SkipWithError, hence the break.
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("sox is not installed (setup.sh installs it)");
      break;
    }
  std::remove("/tmp/mevok_sox_bench.wav");
  state.counters["realtime"] = benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// sox works in a child process whose processor time is not counted for this one, so the rate has
// to rest on wall-clock time.
BENCHMARK(BM_Sox)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mevok

BENCHMARK_MAIN();
