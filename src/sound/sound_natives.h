// The natives of the script classes SoundEffect, BGM and MediaPlayer.
#pragma once
#include "runtime/native_table.h"

namespace mevok {

extern const TNativeTable kSoundEffectNatives;
extern const TNativeTable kBgmNatives;
extern const TNativeTable kMediaPlayerNatives;

}  // namespace mevok
