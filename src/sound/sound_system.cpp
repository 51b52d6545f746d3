/*
 * Keeps the global sound pointer and stops all music when sound is switched off.
 */
#include "sound_system.h"

namespace mevok {

TSoundSystem* gSound = nullptr;

void TSoundSystem::SetSoundOn(bool on) {
  soundOn = on;
  if (on) return;
  stream.StopAllMusic();
  if (musicMode == TMusicMode::Midi) midi.Send('S', "");
  musicMode = TMusicMode::None;
}

}  // namespace mevok
