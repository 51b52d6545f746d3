// A WAV file read for use as a sound effect or a sample wave: the format
// fields are found after the first "WAVEfmt " in the file and the samples
// after the first "data"; only the first channel is used, converted to
// unsigned 8-bit at 44100 Hz by repeating frames.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mevok {

// The longest converted sound, about 25 minutes: a tiny sample rate in a
// damaged header must not make a small file fill the memory.
constexpr size_t kMaxWavSamples = size_t{1} << 26;

class TWavLoader {
 public:
  // Reads and converts the file; check usable() afterwards.
  explicit TWavLoader(const std::string& path);
  // Converts WAV bytes already in memory.
  explicit TWavLoader(std::vector<uint8_t> bytes);

  bool cannotOpen = false;
  bool noFormat = false;
  bool noData = false;
  bool tooLong = false;  // would convert to more than kMaxWavSamples
  bool usable() const { return !cannotOpen && !noFormat && !noData && !tooLong; }

  uint32_t formatSize = 0;
  uint16_t formatTag = 0, channels = 0;
  uint32_t sampleRate = 0, bytesPerSecond = 0;
  uint16_t blockAlign = 0, bitsPerSample = 0;

  // Unsigned 8-bit samples at 44100 Hz, 128 is silence.
  const std::vector<uint8_t>& samples() const { return samples_; }

 private:
  void Parse(const std::vector<uint8_t>& file);
  std::vector<uint8_t> samples_;
};

}  // namespace mevok
