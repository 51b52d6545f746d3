// Natives of the System class, and no-op stand-ins for the drawing natives of
// Sprite until the screen exists.
#pragma once

namespace mevok {

class TRTTI;

extern bool gExitRequested;  // System.exit() was called

void BindSystemNatives(TRTTI* system);
void BindSpriteStandIns(TRTTI* sprite);

}  // namespace mevok
