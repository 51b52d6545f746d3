// Shared helpers of the sound tests: a device whose play position the test
// moves, and a writer of music commands.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "sound/audio_device.h"
#include "sound/music_file.h"
#include "sound/synthesizer.h"

namespace mevok::test {

// Time stands still unless a test writes position. Position and SamplesOut both return that one
// number, so they cannot drift apart.
class TManualDevice : public TAudioDevice {
 public:
  // The buffer is ignored. The state changes come before the return, so they also happen when
  // failWith holds an error code.
  int32_t Start(const int16_t*, uint32_t) override {
    ++starts;
    position = 0;
    playing = true;
    return failWith;
  }
  void Stop() override { playing = false; }
  uint32_t Position() override { return position; }
  uint64_t SamplesOut() override { return position; }

  uint32_t position = 0;
  bool playing = false;
  int starts = 0;
  int32_t failWith = kDeviceOk;
};

// Music commands of one channel.
struct TCommands {
  std::vector<uint8_t> bytes;
  // Each value is cut to its low 8 bits. Returning the object lets calls be chained in playing
  // order.
  TCommands& Byte(std::initializer_list<int> b) {
    for (int x : b) bytes.push_back(static_cast<uint8_t>(x));
    return *this;
  }
  // The length goes low byte first: 20000, which is 0x4E20, becomes 0x20, 0x4E. Only 16 bits fit,
  // so lengths must stay below 65536.
  TCommands& Note(int note, int length) { return Byte({note, length & 0xff, length >> 8}); }
  TCommands& Rest(int length) { return Byte({'c', length & 0xff, length >> 8}); }
  TCommands& Volume(int v) { return Byte({'d', v}); }
  TCommands& Tempo(int t) { return Byte({'g', t & 0xff, t >> 8}); }
  TCommands& Jump(int32_t offset) {
    // The unsigned copy makes the shifts work on plain bits: -6 is written as FA FF FF FF.
    uint32_t u = static_cast<uint32_t>(offset);
    return Byte({'h', int(u & 0xff), int(u >> 8 & 0xff), int(u >> 16 & 0xff), int(u >> 24)});
  }
  TCommands& End() { return Byte({255}); }
};

// A .wbr file's bytes from version, channel count and the channels' commands.
inline std::vector<uint8_t> MusicFileBytes(int32_t version, int channels, const std::vector<std::vector<uint8_t>>& data) {
  std::vector<uint8_t> out;
  auto put32 = [&](int32_t v) {
    // Low byte first: 1000 is written as E8 03 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  };
  put32(version);
  out.push_back(static_cast<uint8_t>(channels));
  for (int c = 0; c < channels; ++c) {
    const std::vector<uint8_t> empty;
    // Channels beyond the end of data get a length of 0 and no bytes, so the file still holds as
    // many channels as its header says.
    const std::vector<uint8_t>& d = c < static_cast<int>(data.size()) ? data[c] : empty;
    put32(static_cast<int32_t>(d.size()));
    out.insert(out.end(), d.begin(), d.end());
  }
  return out;
}

// A WAV file's bytes: mono or stereo, 8 or 16 bits, `frames` frames of a ramp.
inline std::vector<uint8_t> WavBytes(int bits, uint32_t rate, uint32_t frames, int channels = 1) {
  std::vector<uint8_t> out;
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  // Bytes per frame over all channels, for example 2 * 16 / 8 = 4 for 16-bit stereo.
  uint32_t block = static_cast<uint32_t>(channels * bits / 8);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8 leading bytes: 4 for WAVE, 24 for the format chunk and 8
  // for the data header make 36.
  put(36 + frames * block, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(16, 4), put(1, 2), put(static_cast<uint32_t>(channels), 2), put(rate, 4), put(rate * block, 4), put(block, 2),
      put(static_cast<uint32_t>(bits), 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put(frames * block, 4);
  for (uint32_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) {
      // The ramp restarts every 100 frames. In 8 bits it climbs from the midpoint 128 to 227, in
      // 16 bits from 0 to 25344.
      if (bits == 8) put(static_cast<uint8_t>(128 + (f % 100)), 1);
      else put(static_cast<uint16_t>(static_cast<int16_t>((f % 100) * 256)), 2);
    }
  return out;
}

}  // namespace mevok::test
