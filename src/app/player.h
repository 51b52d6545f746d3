// The player: start-up (kernel, start-up project, first page) and the frame
// loop, headless on a virtual clock.
#pragma once
#include <string>

#include "options.h"

namespace mevok {

class TPlayerReporter;

// What the running player keeps beside the host services: written by the
// player's start-up and the System natives, read by the player's loop.
struct TPlayerState {
  // System.exit() was called: the loop ends after this frame.
  bool exitRequested = false;
  // The window caption (project title and version) and the help target.
  std::string windowCaption;
  std::string helpTarget;
};
extern TPlayerState gPlayer;

// The exit status: 0, 1 when booting failed, 2 when --frames was given and an
// error was reported.
int RunPlayer(const TOptions& options, const std::string& home, TPlayerReporter& reporter);

}  // namespace mevok
