// The player's reporting channels. Console prints are dropped unless echoing
// is on; error reports go to the error screen (standard error when headless)
// and, when echoing, to standard output, with the trace on standard error,
// one line per frame naming class, source file, line and column.
#pragma once
#include <string>
#include <vector>

#include "host/dialogs/error_screen.h"
#include "runtime/report.h"

namespace mevok {

// What sees the reports besides the standard streams: the player's overlays.
class TReportListener {
 public:
  virtual ~TReportListener() = default;
  // Every console print and error report (with its trace lines as they are
  // written out), echoed or not: the console.
  virtual void Seen(std::string_view text, const std::vector<std::string>& trace, bool error) = 0;
  // A report to show on the error screen (a window exists).
  virtual void ShowError(const TErrorReport& report) = 0;
};

class TPlayerReporter : public TReporter {
 public:
  bool echoConsole = false;  // --console
  // --verbose: also the player's own lines (the banner, "Compiling ...",
  // "Loading Page ..."), which are console prints without a script's trace.
  bool echoPlayerLines = false;
  bool echoErrors = false;   // echo error reports to standard output
  bool headless = true;      // reports go to standard error, not the error screen
  // A player runs: every print and report keeps the screen's busy indicator going.
  bool busyIndicator = false;
  int errorCount = 0;
  // Null: the reports go only to the standard streams.
  TReportListener* listener = nullptr;

  void ConsolePrint(std::string_view text, const TTrace& trace) override;
  void ErrorReport(std::string_view text, const TTrace& trace, bool show) override;
  bool ShowsPlayerLines() const override { return listener || (echoConsole && echoPlayerLines); }
};

// "class Name (file:line:column)" for one trace entry; line and column come
// from the entry's byte offset in its source file.
std::string DescribeTraceEntry(const TTraceEntry& entry);

// The report the error screen shows: the message, the place of the first
// trace entry that has one, outside the kernel folder when there is such
// (its file relative to the page's folder, the source line and the column),
// and the trace lines as written out.
TErrorReport MakeErrorReport(const std::string& utf8, const TTrace& trace, const std::vector<std::string>& traceLines);

}  // namespace mevok
