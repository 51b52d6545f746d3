// The message table's text (Shift-JIS), then lookups of texts it may hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/message_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  mevok::TMessageTable table;
  table.LoadText(text);
  (void)table.Lookup("Cancel");
  (void)table.Lookup(text.substr(0, text.find('=')));
  return 0;
}
