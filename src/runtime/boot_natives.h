// The natives of classes.lang.Boot that keep a frame's books: running every
// game object's process and dropping halted processes and dead objects.
#pragma once
#include "native_table.h"

namespace mevok {

extern const TNativeTable kBootBookkeepingNatives;

}  // namespace mevok
