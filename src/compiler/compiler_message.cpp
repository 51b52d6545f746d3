/*
 * Both functions work on one handler slot in gRuntime.host, so a swap takes effect from the next
 * message.
 */
#include "compiler_message.h"

#include <cstdio>
#include <utility>

#include "runtime/runtime_state.h"
#include "runtime/sjis.h"
#include "runtime/text_encoding.h"

namespace mevok {

void ShowCompilerMessage(const std::string& text) {
  if (gRuntime.host.showCompilerMessage) {
    gRuntime.host.showCompilerMessage(text);
    return;
  }
  // Only this fallback converts to UTF-8; a handler gets the bytes unchanged.
  std::fprintf(stderr, "%s\n", ScriptTextToUtf8(text).c_str());
}

TCompilerMessageHandler SetCompilerMessageHandler(TCompilerMessageHandler handler) {
  return std::exchange(gRuntime.host.showCompilerMessage, std::move(handler));
}

}  // namespace mevok
