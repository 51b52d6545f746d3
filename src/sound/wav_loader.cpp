/*
 * Parse locates the format fields and the samples by searching for marker text, then turns each
 * frame into one byte, repeated to approach 44100 Hz. Both constructors hand their bytes to it; a
 * failure sets a flag and leaves the samples empty.
 */
#include "wav_loader.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>

namespace mevok {

namespace {

uint16_t Read16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}

size_t Find(const std::vector<uint8_t>& b, std::string_view text) {
  auto it = std::search(b.begin(), b.end(), text.begin(), text.end());
  return it == b.end() ? std::string_view::npos : static_cast<size_t>(it - b.begin());
}

}  // namespace

TWavLoader::TWavLoader(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    cannotOpen = true;
    return;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Parse(bytes);
}

TWavLoader::TWavLoader(std::vector<uint8_t> bytes) { Parse(bytes); }

void TWavLoader::Parse(const std::vector<uint8_t>& file) {
  size_t fmt = Find(file, "WAVEfmt ");
  // The fields run to 28 bytes past the marker; a file cut inside them has none.
  if (fmt == std::string_view::npos || fmt + 28 > file.size()) {
    noFormat = true;
    return;
  }
  formatSize = Read32(file, fmt + 8);
  formatTag = Read16(file, fmt + 12);
  channels = Read16(file, fmt + 14);
  sampleRate = Read32(file, fmt + 16);
  bytesPerSecond = Read32(file, fmt + 20);
  blockAlign = Read16(file, fmt + 24);
  bitsPerSample = Read16(file, fmt + 26);

  size_t data = Find(file, "data");
  if (data == std::string_view::npos || data + 8 > file.size()) {
    noData = true;
    return;
  }
  size_t start = data + 8;
  size_t frameBytes = std::max<size_t>(blockAlign, 1);
  // Frames are counted to the end of the file; the length stored after "data" is not used. A
  // partial last frame is dropped.
  size_t frames = blockAlign ? (file.size() - start) / blockAlign : 0;
  // 22050 Hz gives 2 and 11025 Hz gives 4; a rate of 0 or above 44100 gives 0 and no samples.
  uint32_t repeat = sampleRate ? 44100 / sampleRate : 0;
  bool eightBit = bitsPerSample == 8;
  // A 16-bit frame needs two bytes; a block alignment of 1 would read past the end.
  if (!eightBit && frameBytes < 2) frames = 0;
  // Dividing the limit rather than multiplying the frames keeps the test from overflowing.
  if (repeat && frames > kMaxWavSamples / repeat) {
    tooLong = true;
    return;
  }
  samples_.reserve(frames * repeat);
  for (size_t f = 0; f < frames; ++f) {
    size_t at = start + f * frameBytes;
    // Both widths go through the 16-bit range: an 8-bit 228 becomes 25600 and is stored as 228
    // again, while -32768 is stored as 0 and 32767 as 255.
    int32_t v = eightBit ? (file[at] - 128) * 256 : static_cast<int16_t>(Read16(file, at));
    uint8_t stored = static_cast<uint8_t>(v / 256 + 128);
    samples_.insert(samples_.end(), repeat, stored);
  }
}

}  // namespace mevok
