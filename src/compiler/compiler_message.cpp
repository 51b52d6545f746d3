#include "compiler_message.h"

#include <cstdio>
#include <utility>

#include "runtime/host_services.h"
#include "runtime/sjis.h"
#include "runtime/text_encoding.h"

namespace mevok {

void ShowCompilerMessage(const std::string& text) {
  if (gHost.showCompilerMessage) {
    gHost.showCompilerMessage(text);
    return;
  }
  std::fprintf(stderr, "%s\n", ScriptTextToUtf8(text).c_str());
}

TCompilerMessageHandler SetCompilerMessageHandler(TCompilerMessageHandler handler) {
  return std::exchange(gHost.showCompilerMessage, std::move(handler));
}

}  // namespace mevok
