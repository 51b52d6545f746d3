#include "host/host_state.h"

namespace mevok {

// The host library's one mutable global (host_state.h), made at its first use.
THostState& HostState() {
  static THostState state;
  return state;
}

}  // namespace mevok
