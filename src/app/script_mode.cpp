#include "script_mode.h"


#include "boot.h"
#include "compiler/compile_class.h"
#include "compiler/grammar.h"
#include "compiler/lexer.h"
#include "host/file_lookup.h"
#include "host/paths.h"
#include "player_reporter.h"
#include "resources/markup/markup_file.h"
#include "runtime/interpreter.h"
#include "runtime/msg.h"
#include "runtime/process.h"
#include "runtime/class_record.h"

namespace mevok {

namespace {
constexpr int32_t kScriptStackSize = 256 << 10;

// Byte offset of the class's extends clause (0 without one).
int32_t ExtendsOffset(const std::string& text) {
  std::unique_ptr<TTokenList> tokens = Grammar().Lex(std::string_view(text));
  tokens->RemoveKind("COMM");
  const TToken* first = tokens->Item(0);
  return first && first->Kind() == "extends" ? static_cast<int32_t>(first->Start() - tokens->SourceStart()) : 0;
}

// A page's classes get further passes; the script's class has none, so a base
// class that is still not compiled never will be: a cycle of extends clauses
// (the class extends itself) or a base that failed.
void ReportUncompiledBase(TClassRecord* cls, const std::string& text) {
  bool cycle = false;
  int depth = 0;  // a chain that loops without cls is a cycle too
  for (TClassRecord* c = cls->superclass; c && !cycle; c = c->superclass) cycle = c == cls || ++depth > 10000;
  std::string message = cycle || !cls->superclass ? Msg("Recursive Inheritance")
                                                  : cls->superclass->name + Msg(" has not compiled yet. Cannot create Object.");
  ErrorReport(message, {{cls->src, std::to_string(ExtendsOffset(text)), cls->FullName()}}, true);
}

}  // namespace

int RunScript(const std::string& file, const std::string& home, bool console, TPlayerReporter& reporter) {
  reporter.echoErrors = true;
  reporter.echoConsole = console;
  std::string path = LookupAbsolute(file);
  // Said once, and before the kernel is booted for nothing.
  if (!FileExists(path)) {
    ErrorReport(path + Msg(" is not found."), {}, true);
    return 1;
  }
  if (!BootKernel(home)) return 1;
  // The script's own files (FileWriter, ...) go next to it, not into the
  // program folder.
  gRuntime.tree.baseDir = ParentDir(path);

  std::string text;
  try {
    text = ReadTextFile(path);
  } catch (const std::exception&) {
    return 1;  // the reader has said why
  }
  auto* cls = new TClassRecord(BaseNameNoExt(path), path);
  bool ok = CompileClassText(cls, text, true);
  if (ok && !cls->compiled) {
    ReportUncompiledBase(cls, text);
    return 1;
  }
  if (!ok) return 1;

  TScriptObject* self = cls->NewInstance();
  // The script's own process gets room for deep recursion; processes it
  // creates keep the default stack size.
  int32_t defaultStack = gRuntime.defaultStackSize;
  gRuntime.defaultStackSize = kScriptStackSize;
  TProcess* p = CreateProcessFor(self, nullptr);
  gRuntime.defaultStackSize = defaultStack;
  while (!p->halted) Run(p, kStepBudget);
  return p->exitStatus == 2 ? 2 : 0;
}

}  // namespace mevok
