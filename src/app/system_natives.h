// Natives of the System class, and no-op stand-ins for the drawing natives of
// Sprite until the screen exists.
#pragma once

namespace mevok {

class TClassRecord;

extern bool gExitRequested;  // System.exit() was called

void BindSystemNatives(TClassRecord* system);
void BindSpriteStandIns(TClassRecord* sprite);

}  // namespace mevok
