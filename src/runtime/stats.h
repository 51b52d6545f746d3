// Process-wide allocation counters, shown in the statistics line.
#pragma once
#include <cstdint>
#include <string>

#include "runtime_state.h"

namespace mevok {

// The counters themselves are gRuntime.stats (runtime_state.h).

// "// GC=... gar=... resgar=... stk=... prc=...list=.../...// tfstr=... func=..."
std::string StatisticsLine();

}  // namespace mevok
