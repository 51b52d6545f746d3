#include "player_reporter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "runtime/sjis.h"

namespace mevok {

namespace {

// Line and column (both from 1, columns counting characters) of a byte offset.
bool LineAndColumn(const std::string& file, long offset, int* line, int* column) {
  std::ifstream in(file, std::ios::binary);
  if (!in || offset < 0) return false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (static_cast<std::size_t>(offset) > text.size()) return false;
  *line = 1;
  *column = 1;
  for (long i = 0; i < offset; ++i) {
    unsigned char c = text[i];
    if (c == '\n') {
      ++*line;
      *column = 1;
    } else if (c != '\r') {
      if (IsSjisLead(c) && i + 1 < offset) ++i;
      ++*column;
    }
  }
  return true;
}

}  // namespace

std::string DescribeTraceEntry(const TTraceEntry& e) {
  std::string where = e.source.empty() ? std::string("<snippet>") : e.source;
  int line, column;
  char* end = nullptr;
  long offset = std::strtol(e.position.c_str(), &end, 10);
  if (!e.source.empty() && end && !*end && LineAndColumn(e.source, offset, &line, &column))
    where += ":" + std::to_string(line) + ":" + std::to_string(column);
  else
    where += " @" + e.position;
  return "  at " + (e.className.empty() ? std::string("?") : e.className) + " (" + where + ")";
}

void TPlayerReporter::ConsolePrint(std::string_view text, const TTrace&) {
  if (!echoConsole) return;
  std::fputs(ToUtf8(text).c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void TPlayerReporter::ErrorReport(std::string_view text, const TTrace& trace, bool show) {
  ++errorCount;
  std::string utf8 = ToUtf8(text);
  if (echoErrors) {
    std::fputs(utf8.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  } else if (show && headless) {
    std::fprintf(stderr, "mevok: %s\n", utf8.c_str());
  }
  for (const TTraceEntry& e : trace) std::fprintf(stderr, "%s\n", ToUtf8(DescribeTraceEntry(e)).c_str());
}

}  // namespace mevok
