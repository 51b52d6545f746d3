// Snippets: short script texts the host compiles and runs at once in a
// throw-away class (eval0, eval1, ...). Values go in and out through $ globals.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace mevok {

// How a snippet run ended: the exit status of its process, or that it never
// ran. 0 means it went well, as true does for CompileClassText and BootKernel.
enum TSnippetStatus : int {
  kSnippetRan = 0,            // the process ended normally
  kSnippetDidNotCompile = 1,  // reported when asked to
  kSnippetFailed = 2,         // a runtime error ended it (reported)
};

int Eval(const std::string& text, bool report);
inline int EvalReport(const std::string& text) { return Eval(text, true); }

// The value cell of $_tmp_valueOf after evaluating the expression into it.
TValue* ValueOf(const std::string& expression);

class TClassRecord;
// Runs the class body of a fresh instance of cls to its end, resuming it
// whenever it suspends; a body that never ends is stopped after
// kSnippetRunLimit runs and reported with `what`. The exit status of its process.
int RunBodyToEnd(TClassRecord* cls, const std::string& what);

// Snippet classes made so far (the number in the next one's name).
int32_t SnippetCounter();

// A snippet that never halts is stopped after this many runs of the full step
// budget (a few tenths of a second) and reported, or after kSnippetTimeLimit
// when its steps are slow (a loop that warns at every step).
constexpr int kSnippetRunLimit = 1000;
constexpr std::chrono::seconds kSnippetTimeLimit{3};

// Collects statements into one script text, each followed by a progress mark,
// the whole ended by a mark that counts its bytes.
class TMultiEvaluator {
 public:
  TMultiEvaluator();
  void Add(const std::string& statement);
  std::string Text() const;
  // Writes Text() in place of the file at `path`, whole or not at all
  // (TFileWriter): 0, or the errno of what failed.
  int SaveToFile(const std::string& path) const;
  // Whether a text as Text() made it ends with its end mark: false for one cut short.
  static bool IsWhole(std::string_view text);
  const std::vector<std::string>& Entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
};

// The snippet services the runtime asks of the host (gRuntime.host.runSnippet and
// gRuntime.host.runOnDestroy): run a snippet with error reporting, and run
// "$_1.onDestroy();" for a resource's script object.
void RunSnippet(const std::string& code);
void RunOnDestroy(TValue& scriptObject);

}  // namespace mevok
