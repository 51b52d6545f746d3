#include "player_reporter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "graphics/screen.h"
#include "host/paths.h"
#include "host/source_encoding.h"
#include "runtime/resource.h"
#include "runtime/runtime_state.h"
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

struct TSourcePlace {
  int line = 1, column = 1;  // both from 1, columns counting characters
  std::string lineText;      // the project's text, without its line end
};

// The place of the entry's byte offset in its source file; false when the
// entry names no file or the offset is not in it.
bool Locate(const TTraceEntry& e, TSourcePlace* place) {
  if (e.source.empty()) return false;
  char* end = nullptr;
  long offset = std::strtol(e.position.c_str(), &end, 10);
  if (!end || *end || offset < 0) return false;
  std::string text = CompiledText(e.source);
  if (text.empty() || static_cast<std::size_t>(offset) > text.size()) return false;
  std::size_t lineStart = 0;
  for (long i = 0; i < offset; ++i) {
    unsigned char c = text[i];
    if (c == '\n') {
      ++place->line;
      place->column = 1;
      lineStart = static_cast<std::size_t>(i) + 1;
    } else if (c != '\r') {
      i += static_cast<long>(CharLenAt(text, static_cast<std::size_t>(i))) - 1;  // a column per character
      ++place->column;
    }
  }
  std::size_t lineEnd = text.find_first_of("\r\n", lineStart);
  place->lineText = text.substr(lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart);
  return true;
}

}  // namespace

std::string DescribeTraceEntry(const TTraceEntry& e) {
  std::string where = e.source.empty() ? std::string("<snippet>") : e.source;
  TSourcePlace place;
  if (Locate(e, &place))
    where += ":" + std::to_string(place.line) + ":" + std::to_string(place.column);
  else
    where += " @" + e.position;
  return "  at " + (e.className.empty() ? std::string("?") : e.className) + " (" + where + ")";
}

TErrorReport MakeErrorReport(const std::string& utf8, const TTrace& trace, const std::vector<std::string>& traceLines) {
  TErrorReport report;
  report.message = utf8;
  for (const std::string& line : traceLines) report.trace.push_back(ScriptTextToUtf8(line));
  // The author's own code first: a fault found inside a kernel wrapper
  // (BGM.play, Sprite.draw...) is the call's fault.
  const std::string kernel = ResolvePath("kernel", gRuntime.tree.homeDir);
  TTrace ordered;
  for (bool own : {true, false})
    for (const TTraceEntry& e : trace)
      if (own != (!gRuntime.tree.homeDir.empty() && IsInside(e.source, kernel))) ordered.push_back(e);
  for (const TTraceEntry& e : ordered) {
    TSourcePlace place;
    if (!Locate(e, &place)) continue;
    std::string file = e.source;
    if (!gRuntime.tree.baseDir.empty() && IsInside(file, gRuntime.tree.baseDir)) file = MakeRelative(file, gRuntime.tree.baseDir);
    report.location = ScriptTextToUtf8(file) + ":" + std::to_string(place.line) + ":" + std::to_string(place.column);
    // A tab is one character: as one space the caret stays under its column.
    std::string line = ScriptTextToUtf8(place.lineText);
    std::replace(line.begin(), line.end(), '\t', ' ');
    report.sourceLine = line;
    report.column = place.column;
    break;
  }
  return report;
}

void TPlayerReporter::ConsolePrint(std::string_view text, const TTrace& trace) {
  if (busyIndicator) Screen().BusyIndicator(false);
  if (listener) listener->Seen(text, {}, false);
  // A game that prints in a long loop keeps its sound going.
  if (gRuntime.host.soundRefresh) gRuntime.host.soundRefresh();
  if (!echoConsole) return;
  // A script's print carries the trace of the process that made it.
  if (trace.empty() && !echoPlayerLines) return;
  std::fputs(ScriptTextToUtf8(text).c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void TPlayerReporter::ErrorReport(std::string_view text, const TTrace& trace, bool show) {
  if (gRuntime.host.soundRefresh) gRuntime.host.soundRefresh();
  ++errorCount;
  if (busyIndicator) Screen().BusyIndicator(false);
  std::string utf8 = ScriptTextToUtf8(text);
  if (echoErrors) {
    std::fputs(utf8.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  } else if (show && (headless || !listener)) {
    // Without the error screen (headless, or a window before it is set up).
    std::fprintf(stderr, "mevok: %s\n", utf8.c_str());
  }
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
  if (show && !headless && listener) listener->ShowError(MakeErrorReport(utf8, trace, lines));
  if (listener) listener->Seen(text, lines, true);
}

}  // namespace mevok
