// Connects the sound system to the player: the device, the wave table, the
// MIDI player, the audio recording, and the hooks that fill the ring.
#pragma once
#include <memory>
#include <string>

#include "platform/clock.h"
#include "sound/sound_system.h"

namespace mevok {

struct TOptions;

// Start-up's sound steps: the sound system, which the caller owns and gSound
// points to. `clock` is the one a headless device plays by. Nothing (after a
// one-line reason on standard error) when the recording file cannot be created.
std::unique_ptr<TSoundSystem> StartSound(const TOptions& options, const std::string& home,
                                         TClock& clock);
// The end of the run: the recording is completed, the MIDI player told to
// quit, and with --verbose the underruns are reported.
void StopSound(std::unique_ptr<TSoundSystem> sound, bool verbose);

}  // namespace mevok
