// Opening web addresses (the ranking page, the help file): what may be opened
// is decided here, the opening itself is the platform's (platform/shell.h:
// an opener program started with an argument vector, never through a shell,
// or the browser's new tab).
#pragma once
#include <string>
#include <string_view>

namespace mevok {

// Addresses the opener is given: http:// and https:// ones (letter case of the
// scheme aside) and absolute paths of existing files, without control bytes.
bool IsOpenableAddress(std::string_view url);

// Has the platform open `url` when it is openable and the platform shows that
// kind of address (else reports it and gives -1): the opener's process id, 0
// when the platform starts none, -1 when it could not be started. The player
// does not wait for it.
long OpenUrl(const std::string& url);

}  // namespace mevok
