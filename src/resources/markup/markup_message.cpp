#include "markup/markup_message.h"

#include <cstdio>
#include <string>

#include "runtime/runtime_state.h"
#include "runtime/sjis.h"
#include "runtime/text_encoding.h"

namespace mevok {

void ShowMarkupMessage(std::string_view text) {
  if (auto& sink = gRuntime.host.showMarkupMessage) {
    sink(text);
    return;
  }
  std::string line = ScriptTextToUtf8(text);
  std::fprintf(stderr, "%s\n", line.c_str());
}

void SetMarkupMessageSink(TMarkupMessageSink sink) { gRuntime.host.showMarkupMessage = std::move(sink); }

}  // namespace mevok
