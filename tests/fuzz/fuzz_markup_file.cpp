// The file reader of the resource markup on any text: every element it finds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "resources/markup/markup_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  mevok::TMarkupCursor cursor(text);
  while (!cursor.AtEnd()) {
    size_t before = cursor.pos;
    if (!mevok::ParseElement(cursor) || cursor.pos == before) break;
  }
  return 0;
}
