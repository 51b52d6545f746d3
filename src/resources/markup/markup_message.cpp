#include "markup/markup_message.h"

#include <cstdio>
#include <string>

#include "runtime/host_services.h"
#include "runtime/sjis.h"
#include "runtime/text_encoding.h"

namespace mevok {

void ShowMarkupMessage(std::string_view text) {
  if (auto& sink = gHost.showMarkupMessage) {
    sink(text);
    return;
  }
  std::string line = ScriptTextToUtf8(text);
  std::fprintf(stderr, "%s\n", line.c_str());
}

void SetMarkupMessageSink(TMarkupMessageSink sink) { gHost.showMarkupMessage = std::move(sink); }

}  // namespace mevok
