// The --input replay reader on any text, then every frame's events taken.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/input_replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mevok::TInputReplay replay;
  std::vector<std::string> problems;
  replay.Parse(std::string(reinterpret_cast<const char*>(data), size), &problems);
  for (long frame = 1; frame < 100 && !replay.Done(); ++frame) (void)replay.Take(frame);
  (void)replay.Take(__LONG_MAX__);
  return 0;
}
