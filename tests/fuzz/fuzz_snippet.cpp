// Snippets as the host builds them from attribute values: the text compiled
// into a throw-away class and run to its end (a snippet that never ends is
// stopped by the run limit).
#include <cstddef>
#include <cstdint>
#include <string>

#include "compiler/snippet.h"
#include "fuzz_kernel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mevok::fuzz::BootedHome();
  mevok::Eval("extends Object; " + std::string(reinterpret_cast<const char*>(data), size), false);
  return 0;
}
