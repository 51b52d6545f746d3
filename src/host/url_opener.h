// The desktop's "open" for web addresses (the ranking page, the help file):
// the opener program is started with an argument vector, never through a shell.
#pragma once
#include <sys/types.h>

#include <string>

namespace mevok {

// The opener program: $MEVOK_URL_OPENER when set and not empty, else "xdg-open".
std::string UrlOpenerCommand();

// Starts the opener with the single argument `url`; the child's process id, or
// -1 when it could not be started. The player does not wait for it.
pid_t OpenUrl(const std::string& url);

// Collects openers that have ended; with `wait`, waits until all have.
void ReapUrlOpeners(bool wait = false);

}  // namespace mevok
