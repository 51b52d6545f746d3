/*
 * Formats the current counters of gRuntime.stats as one line of text; it only reads them, while
 * code such as the string bodies' constructors and destructor updates them.
 */
#include "stats.h"

namespace mevok {

std::string StatisticsLine() {
  const TStats& s = gRuntime.stats;
  return "// GC=" + std::to_string(s.blocks) + " gar=" + std::to_string(s.tokens) + " resgar=" +
         std::to_string(s.parseNodes) + " stk=" + std::to_string(s.stacks) + " prc=" + std::to_string(s.processes) +
         "list=" + std::to_string(s.listElements) + "/" + std::to_string(s.valueCells) +
         "// tfstr=" + std::to_string(s.strings) + " func=" + std::to_string(s.functions);
}

}  // namespace mevok
