// Natives of the System class, and no-op stand-ins for the drawing natives of
// Sprite until the screen exists.
#pragma once
#include "runtime/native_table.h"

namespace mevok {

// System.exit() was called: the player's loop ends after this frame.
extern bool gExitRequested;

extern const TNativeTable kSystemNatives;
extern const TNativeTable kSpriteStandInNatives;

}  // namespace mevok
