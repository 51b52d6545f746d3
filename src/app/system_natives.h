// Natives of the System class, and no-op stand-ins for the drawing natives of
// Sprite until the screen exists.
#pragma once
#include "runtime/native_table.h"

namespace mevok {

extern const TNativeTable kSystemNatives;
extern const TNativeTable kSpriteStandInNatives;

}  // namespace mevok
