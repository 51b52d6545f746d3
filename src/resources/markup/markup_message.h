// Where the markup code shows its messages (a missing file, an unknown tag, an
// element without end tag). The player installs a sink that shows a message
// box; without one the text goes to standard error. Texts are Shift-JIS.
#pragma once
#include <functional>
#include <string_view>

namespace mevok {

using TMarkupMessageSink = std::function<void(std::string_view text)>;

void ShowMarkupMessage(std::string_view text);

// Installs the sink as gRuntime.host.showMarkupMessage; an empty function restores
// the default.
void SetMarkupMessageSink(TMarkupMessageSink sink);

}  // namespace mevok
