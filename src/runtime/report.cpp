#include "report.h"

#include <cstdio>

#include "sjis.h"
#include "text_encoding.h"

namespace mevok {

namespace {

class TDefaultReporter : public TReporter {
 public:
  void ConsolePrint(std::string_view, const TTrace&) override {}
  bool ShowsPlayerLines() const override { return false; }
  void ErrorReport(std::string_view text, const TTrace& trace, bool) override {
    std::fprintf(stderr, "%s\n", ScriptTextToUtf8(text).c_str());
    for (const auto& e : trace) std::fprintf(stderr, "  at %s:%s\n", e.source.c_str(), e.position.c_str());
  }
};

TDefaultReporter defaultReporter;
TReporter* current = &defaultReporter;

}  // namespace

void ConsolePrint(std::string_view text, const TTrace& trace) { current->ConsolePrint(text, trace); }
void ErrorReport(std::string_view text, const TTrace& trace, bool show) { current->ErrorReport(text, trace, show); }
bool ConsoleShowsPlayerLines() { return current->ShowsPlayerLines(); }
void SetReporter(TReporter* reporter) { current = reporter ? reporter : &defaultReporter; }

}  // namespace mevok
