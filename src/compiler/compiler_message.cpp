#include "compiler_message.h"

#include <cstdio>
#include <utility>

#include "runtime/sjis.h"

namespace mevok {

namespace {

TCompilerMessageHandler& Handler() {
  static TCompilerMessageHandler handler;
  return handler;
}

}  // namespace

void ShowCompilerMessage(const std::string& text) {
  if (Handler()) {
    Handler()(text);
    return;
  }
  std::fprintf(stderr, "%s\n", ToUtf8(text).c_str());
}

TCompilerMessageHandler SetCompilerMessageHandler(TCompilerMessageHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

}  // namespace mevok
