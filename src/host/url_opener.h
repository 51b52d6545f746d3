// The desktop's "open" for web addresses (the ranking page, the help file):
// the opener program is started with an argument vector, never through a shell.
#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

namespace mevok {

// The opener program: $MEVOK_URL_OPENER when set and not empty, else "xdg-open".
std::string UrlOpenerCommand();

// Addresses the opener is given: http:// and https:// ones (letter case of the
// scheme aside) and absolute paths of existing files, without control bytes.
bool IsOpenableAddress(std::string_view url);

// Starts the opener with the single argument `url` when it is openable (else
// reports it and gives -1); the child's process id, or
// -1 when it could not be started. The player does not wait for it.
pid_t OpenUrl(const std::string& url);

// Collects openers that have ended; with `wait`, waits until all have.
void ReapUrlOpeners(bool wait = false);

}  // namespace mevok
