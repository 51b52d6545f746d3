#include "compiler_state.h"

namespace mevok {

TCompilerState gCompiler;

}  // namespace mevok
