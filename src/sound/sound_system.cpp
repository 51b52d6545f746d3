#include "sound_system.h"

namespace mevok {

// The sound library's one mutable global (sound_system.h).
TSoundSystem* gSound = nullptr;

void TSoundSystem::SetSoundOn(bool on) {
  soundOn = on;
  if (on) return;
  stream.StopAllMusic();
  if (musicMode == TMusicMode::Midi) midi.Send('S', "");
  musicMode = TMusicMode::None;
}

}  // namespace mevok
