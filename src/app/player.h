// The player: start-up (kernel, start-up project, first page) and the frame
// loop, headless on a virtual clock.
#pragma once
#include <string>

#include "options.h"

namespace mevok {

class TPlayerReporter;

// The window caption (project title and version) and the help target.
extern std::string gWindowCaption;
extern std::string gHelpTarget;

// The exit status: 0, 1 when booting failed, 2 when --frames was given and an
// error was reported.
int RunPlayer(const TOptions& options, const std::string& home, TPlayerReporter& reporter);

}  // namespace mevok
