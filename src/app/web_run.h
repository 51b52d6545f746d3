// The browser page's run of a game: the page calls the player once per
// display frame, so nothing in the run may wait.
#pragma once
#include <string>

#include "options.h"

namespace mevok {

// Starts the game and hands the loop to the browser (one TPlayerStep turn per
// display frame); returns at once, before the first turn. Returns 1 when the
// player cannot start (the message is printed), 0 otherwise.
int StartPagePlayer(const TOptions& options, const std::string& home);

}  // namespace mevok
