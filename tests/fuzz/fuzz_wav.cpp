// The WAV loader on any bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/wav_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mevok::TWavLoader wav(std::vector<uint8_t>(data, data + size));
  if (wav.usable()) {
    // Every converted sample is read, so that a short buffer shows.
    unsigned sum = 0;
    for (uint8_t s : wav.samples()) sum += s;
    asm volatile("" : : "r"(sum));
  }
  return 0;
}
