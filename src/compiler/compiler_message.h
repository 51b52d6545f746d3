// The compiler's modal message: the grammar component's build warnings go here.
// The host installs a handler that shows a message box; until then the text goes
// to standard error.
#pragma once
#include <functional>
#include <string>

namespace mevok {

// Receives a Shift-JIS text that the user must acknowledge.
using TCompilerMessageHandler = std::function<void(const std::string& text)>;

void ShowCompilerMessage(const std::string& text);

// Installs a handler as gRuntime.host.showCompilerMessage (an empty one restores
// standard error) and gives back the previous one, so tests can capture messages and put things back.
TCompilerMessageHandler SetCompilerMessageHandler(TCompilerMessageHandler handler);

}  // namespace mevok
