#include "host/host_state.h"

namespace mevok {

THostState& HostState() {
  static THostState state;
  return state;
}

}  // namespace mevok
