// The tag reader of the resource markup (CMML texts) on any text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "resources/markup/markup_error.h"
#include "resources/markup/markup_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    mevok::ParseTag(text);
  } catch (const mevok::EMarkupError&) {
  }
  return 0;
}
