/*
 * Sends console prints and error reports to the reporter held in gRuntime, or to a built-in one
 * when none is set. The choice is made on each call, so a reporter must stay alive until
 * SetReporter replaces it.
 */
#include "report.h"

#include <cstdio>

#include "runtime_state.h"
#include "sjis.h"
#include "text_encoding.h"

namespace mevok {

namespace {

class TDefaultReporter : public TReporter {
 public:
  void ConsolePrint(std::string_view, const TTrace&) override {}
  bool ShowsPlayerLines() const override { return false; }
  void ErrorReport(std::string_view text, const TTrace& trace, bool) override {
    // Script text may be Shift-JIS, so it is converted before it is written.
    std::fprintf(stderr, "%s\n", ScriptTextToUtf8(text).c_str());
    for (const auto& e : trace) std::fprintf(stderr, "  at %s:%s\n", e.source.c_str(), e.position.c_str());
  }
};

TDefaultReporter defaultReporter;  // holds nothing

TReporter& Current() { return gRuntime.reporter ? *gRuntime.reporter : defaultReporter; }

}  // namespace

void ConsolePrint(std::string_view text, const TTrace& trace) { Current().ConsolePrint(text, trace); }
void ErrorReport(std::string_view text, const TTrace& trace, bool show) { Current().ErrorReport(text, trace, show); }
bool ConsoleShowsPlayerLines() { return Current().ShowsPlayerLines(); }
void SetReporter(TReporter* reporter) { gRuntime.reporter = reporter; }

}  // namespace mevok
