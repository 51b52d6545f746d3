#include "compiler_state.h"

namespace mevok {

// The compiler's one mutable global (compiler_state.h).
TCompilerState gCompiler;

}  // namespace mevok
