// Process-wide allocation counters, shown in the statistics line.
#pragma once
#include <cstdint>
#include <string>

namespace mevok {

struct TStats {
  int64_t blocks = 0;         // zero-filled blocks: instance blocks, stacks, code buffers ...
  int64_t tokens = 0;         // live tokens of the lexer
  int64_t parseNodes = 0;     // live parse-result nodes
  int64_t stacks = 0;         // allocated process stacks
  int64_t processes = 0;      // live processes
  int64_t listElements = 0;   // array elements
  int64_t valueCells = 0;     // value cells
  int64_t strings = 0;        // live string bodies
  int64_t functions = 0;      // live function objects
  int64_t codeBlocks = 0;     // compiled code blocks
  int64_t liveObjects = 0;    // live script objects
};

// Counted by the runtime as it allocates and frees; shown by the statistics line.
extern TStats gStats;

// "// GC=... gar=... resgar=... stk=... prc=...list=.../...// tfstr=... func=..."
std::string StatisticsLine();

}  // namespace mevok
