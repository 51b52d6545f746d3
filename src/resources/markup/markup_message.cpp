#include "markup/markup_message.h"

#include <cstdio>
#include <string>

#include "runtime/sjis.h"

namespace mevok {

namespace {
TMarkupMessageSink& Sink() {
  static TMarkupMessageSink sink;
  return sink;
}
}  // namespace

void ShowMarkupMessage(std::string_view text) {
  if (auto& sink = Sink()) {
    sink(text);
    return;
  }
  std::string line = ToUtf8(text);
  std::fprintf(stderr, "%s\n", line.c_str());
}

void SetMarkupMessageSink(TMarkupMessageSink sink) { Sink() = std::move(sink); }

}  // namespace mevok
