/*
 * Compiles script text into a temporary class, runs its body as a process and hands back a status.
 * Eval does both steps and deletes the class afterwards; the other entry points build on it and
 * pass values through script globals. The evaluator at the end only assembles, saves and checks
 * script text, and runs none of it.
 */
#include "snippet.h"

#include <cerrno>
#include <chrono>
#include <memory>

#include "host/buffered_stream.h"

#include "compile_class.h"
#include "compiler_state.h"
#include "runtime/class_record.h"
#include "runtime/collector.h"
#include "runtime/interpreter.h"
#include "runtime/msg.h"
#include "runtime/object.h"
#include "runtime/process.h"
#include "runtime/report.h"
#include "runtime/resource.h"
#include "runtime/runtime_state.h"

namespace mevok {

int32_t SnippetCounter() { return gCompiler.snippetCount; }

int Eval(const std::string& text, bool report) {
  // Snippet classes stay out of the short-name table and out of the tree.
  bool aliasing = gRuntime.aliasRegistration;
  gRuntime.aliasRegistration = false;
  // The number is used up even when compilation fails, so names do not repeat.
  auto* cls = new TClassRecord("eval" + std::to_string(gCompiler.snippetCount++), "");
  gRuntime.aliasRegistration = aliasing;

  bool ok = CompileClassText(cls, text, report);
  if (!ok || !cls->compiled) {
    delete cls;
    return kSnippetDidNotCompile;
  }
  int status = RunBodyToEnd(cls, text);
  delete cls;
  return status;
}

int RunBodyToEnd(TClassRecord* cls, const std::string& what) {
  TScriptObject* self = cls->NewInstance();
  TProcess* p = CreateProcessFor(self, nullptr);
  // Put back after the loop, so a caller already inside the interpreter finds its own flag
  // unchanged.
  bool preempted = gRuntime.interpreter.preempted;
  int runs = 0;
  const auto started = std::chrono::steady_clock::now();
  // Time is checked only between runs, so one slow run can overshoot the limit.
  while (!p->halted && runs < kSnippetRunLimit && std::chrono::steady_clock::now() - started < kSnippetTimeLimit) {
    Run(p, kStepBudget);
    ++runs;
  }
  if (!p->halted) {
    ErrorReport(Msg("Snippet did not finish: ") + what, Trace(p), true);
    p->exitStatus = 2;
  }
  gRuntime.interpreter.preempted = preempted;
  // Read before the process is destroyed.
  int status = p->exitStatus;
  DestroyProcess(p);
  if (self->refCount <= 0) DestroyObject(self);
  return status;
}

// Each call reuses the same global, so read or copy the value before the next call.
TValue* ValueOf(const std::string& expression) {
  EvalReport("extends Object; $_tmp_valueOf=" + expression + ";");
  return GlobalCell("$_tmp_valueOf");
}

TMultiEvaluator::TMultiEvaluator() { entries_.push_back("extends Object; $_exec_checkPoint=-1;"); }

void TMultiEvaluator::Add(const std::string& statement) {
  // The mark equals the statement's index in entries_: the constructor's entry is 0, so the first
  // added statement sets 1.
  entries_.push_back(statement + "\r\n$_exec_checkPoint=" + std::to_string(entries_.size()) + ";");
}

namespace {
const char kEndMark[] = "// end of ";
}

std::string TMultiEvaluator::Text() const {
  std::string text;
  for (const auto& e : entries_) text += e + "\r\n";
  // The byte count of all that comes before: a file cut anywhere lacks it.
  return text + kEndMark + std::to_string(text.size()) + " bytes\r\n";
}

int TMultiEvaluator::SaveToFile(const std::string& path) const {
  std::unique_ptr<TFileWriter> out = TFileWriter::Create(path);
  if (!out) return errno ? errno : EIO;
  std::string text = Text();
  out->WriteBytes(text.data(), text.size());
  out->Close();
  return out->Failed() ? out->Error() : 0;
}

bool TMultiEvaluator::IsWhole(std::string_view text) {
  // Searches from the end, since a statement may itself contain the mark's words. With 120 bytes
  // before it, the mark must read "120 bytes".
  std::size_t mark = text.rfind(kEndMark);
  if (mark == std::string_view::npos) return false;
  return text.substr(mark) == std::string(kEndMark) + std::to_string(mark) + " bytes\r\n";
}

void RunSnippet(const std::string& code) { EvalReport(code); }

void RunOnDestroy(TValue& scriptObject) {
  SetGlobal("$_1", scriptObject);
  EvalReport("$_1.onDestroy();");
}

}  // namespace mevok
