// ALSA prints its own lines ("ALSA lib confmisc.c:855:(parse_card) cannot find
// card '0'", eight of them) when a program opens sound on a machine without a
// sound card. The player says it once, in its own words.
#pragma once

namespace mevok {

// Replaces ALSA's error printer by one that prints nothing. Harmless without
// ALSA; call it before SDL or FluidSynth opens the sound output.
void SilenceAlsaErrors();

}  // namespace mevok
