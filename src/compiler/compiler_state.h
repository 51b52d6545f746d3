// The compiler's process-wide state, in one record: `gCompiler` is the
// compiler's only mutable global. (The list pool's slab stays with the pool:
// it is where memory comes from, not the compiler's state.)
#pragma once
#include <cstdint>

#include "class_bundle.h"
#include "snippet_cache.h"

namespace mevok {

struct TCompilerState {
  // Set on the compile stack's thread while a compile runs there, so that a
  // nested compile stays on it (compile_stack.cpp).
  bool onCompileStack = false;
  // Snippet classes made so far: the next one is named "eval" and this number
  // (snippet.cpp).
  int32_t snippetCount = 0;
  // Live tokens and parse-result lists (TToken, TParseList), for tests that
  // check a tree frees what it made.
  int32_t liveTokens = 0;
  int32_t liveParseLists = 0;
  // The start-up's compiled snippets, from and for the next start.
  TSnippetCache snippets;
  // The class files the boot read, from and for the next boot.
  TClassBundle classFiles;
};

extern TCompilerState gCompiler;  // compiler_state.cpp

}  // namespace mevok
