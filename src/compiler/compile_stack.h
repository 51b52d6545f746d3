// Compiling recurses as deep as a text nests (the parser, the tree's Compile
// and its destruction). It runs on a stack of its own, sized for the deepest
// nesting the parser allows, so that neither the caller's stack (a snippet
// evaluated by a native, a sanitizer build's larger frames) nor the text decides
// whether it fits.
#pragma once
#include <cstddef>
#include <functional>

namespace mevok {

inline constexpr std::size_t kCompileStackBytes = std::size_t{512} << 20;  // reserved, touched only as used

// Runs `work` to its end on the compile stack; an exception it raises is
// raised again here. Nested calls run on the stack they are already on.
void RunOnCompileStack(const std::function<void()>& work);

}  // namespace mevok
