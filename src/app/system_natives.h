// Natives of the System class.
#pragma once

namespace mevok {

class TClassRecord;

extern bool gExitRequested;  // System.exit() was called

void BindSystemNatives(TClassRecord* system);

}  // namespace mevok
