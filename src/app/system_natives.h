// Natives of the System class.
#pragma once
#include "runtime/native_table.h"

namespace mevok {

extern const TNativeTable kSystemNatives;

}  // namespace mevok
