#include "host_services.h"

namespace mevok {

THostServices gHost;

}  // namespace mevok
