// SIGINT and SIGTERM ask the player to stop: the frame loop ends after the
// turn it is in and the player closes down as after its last frame (files
// closed, sound and the MIDI companion stopped). A second signal before that
// ends the program at once.
#pragma once

namespace mevok {

void InstallStopSignals();
// A stop signal has arrived.
bool StopRequested();

}  // namespace mevok
