#include "player_reporter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "host/source_encoding.h"
#include "runtime/host_services.h"
#include "runtime/sjis.h"
#include "runtime/text_encoding.h"

namespace mevok {

namespace {

// The text as the compiler saw it: in Shift-JIS (a UTF-8 file converted), and
// every line ending with CR LF, whatever the file's own line ends are, so
// offsets match.
std::string CompiledText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream lines(DecodeText(raw).sjis);
  std::string text, line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text += line + "\r\n";
  }
  return text;
}

// Line and column (both from 1, columns counting characters) of a byte offset.
bool LineAndColumn(const std::string& file, long offset, int* line, int* column) {
  if (offset < 0) return false;
  std::string text = CompiledText(file);
  if (text.empty()) return false;
  if (static_cast<std::size_t>(offset) > text.size()) return false;
  *line = 1;
  *column = 1;
  for (long i = 0; i < offset; ++i) {
    unsigned char c = text[i];
    if (c == '\n') {
      ++*line;
      *column = 1;
    } else if (c != '\r') {
      i += static_cast<long>(CharLenAt(text, static_cast<std::size_t>(i))) - 1;  // a column per character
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

void TPlayerReporter::ConsolePrint(std::string_view text, const TTrace& trace) {
  if (onOutput) onOutput();
  if (tap) tap(text, {}, false);
  // A game that prints in a long loop keeps its sound going.
  if (gHost.soundRefresh) gHost.soundRefresh();
  if (!echoConsole) return;
  // A script's print carries the trace of the process that made it.
  if (trace.empty() && !echoPlayerLines) return;
  std::fputs(ScriptTextToUtf8(text).c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void TPlayerReporter::ErrorReport(std::string_view text, const TTrace& trace, bool show) {
  if (gHost.soundRefresh) gHost.soundRefresh();
  ++errorCount;
  if (onOutput) onOutput();
  std::string utf8 = ScriptTextToUtf8(text);
  if (echoErrors) {
    std::fputs(utf8.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  } else if (show && headless) {
    std::fprintf(stderr, "mevok: %s\n", utf8.c_str());
  }
  if (show && !headless && showBox) showBox(utf8);
  // A deep recursion has a frame per call: the innermost and the outermost
  // frames tell where it went wrong.
  constexpr std::size_t kHead = 12, kTail = 3;
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < trace.size(); ++i) {
    if (trace.size() > kHead + kTail && i == kHead) {
      lines.push_back("  ... " + std::to_string(trace.size() - kHead - kTail) + " more frames");
      i = trace.size() - kTail;
    }
    lines.push_back(DescribeTraceEntry(trace[i]));
  }
  for (const std::string& line : lines) std::fprintf(stderr, "%s\n", ScriptTextToUtf8(line).c_str());
  if (tap) tap(text, lines, true);
}

}  // namespace mevok
