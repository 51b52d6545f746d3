// The two reporting channels: the console print and the error report. The
// player decides what they do (keep the window responsive, show a message box,
// echo to standard output); the runtime only calls them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace mevok {

// One frame of a process's source trace: the source file and the position text.
struct TTraceEntry {
  std::string source;     // the source file
  std::string position;   // source offset, as decimal text
  std::string className;  // full name of the class whose code it is
};
using TTrace = std::vector<TTraceEntry>;

class TReporter {
 public:
  virtual ~TReporter() = default;
  virtual void ConsolePrint(std::string_view text, const TTrace& trace) = 0;
  virtual void ErrorReport(std::string_view text, const TTrace& trace, bool show) = 0;
  // Whether a console print without a trace (the player's own lines) is shown
  // anywhere; when not, its text need not be translated.
  virtual bool ShowsPlayerLines() const { return true; }
};

void ConsolePrint(std::string_view text, const TTrace& trace = {});
bool ConsoleShowsPlayerLines();
void ErrorReport(std::string_view text, const TTrace& trace, bool show);

// Installs the player's reporter; nullptr restores the default, which discards
// console prints and writes error reports to standard error.
void SetReporter(TReporter* reporter);

}  // namespace mevok
