#include "runtime_state.h"

namespace mevok {

// Constructed ahead of the default priority, so that a static object of any
// other file can use the runtime (allocate in the low heap, count in the
// statistics) without its work being undone when this record is built.
TRuntimeState gRuntime __attribute__((init_priority(101)));

}  // namespace mevok
