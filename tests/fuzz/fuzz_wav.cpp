// The WAV loader on any bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/wav_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mevok::TWavLoader wav(std::vector<uint8_t>(data, data + size));
  if (wav.usable()) {
    volatile uint8_t sum = 0;
    for (uint8_t s : wav.samples()) sum += s;
  }
  return 0;
}
