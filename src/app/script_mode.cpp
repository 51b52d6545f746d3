#include "script_mode.h"


#include "boot.h"
#include "compiler/compile_class.h"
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
}

int RunScript(const std::string& file, const std::string& home, bool console, TPlayerReporter& reporter) {
  reporter.echoErrors = true;
  reporter.echoConsole = false;  // boot prints are not echoed
  if (!BootKernel(home)) return 1;
  reporter.echoConsole = console;

  std::string path = LookupAbsolute(file);
  std::string text;
  try {
    text = ReadTextFile(path);
  } catch (const std::exception& e) {
    ErrorReport(e.what(), {}, true);
    return 1;
  }
  auto* cls = new TClassRecord(BaseNameNoExt(path), path);
  // The compile line of the script's own class is part of the boot noise.
  reporter.echoConsole = false;
  bool ok = CompileClassText(cls, text, true);
  reporter.echoConsole = console;
  if (!ok || !cls->compiled) return 1;

  TScriptObject* self = cls->NewInstance();
  // The script's own process gets room for deep recursion; processes it
  // creates keep the default stack size.
  int32_t defaultStack = gDefaultStackSize;
  gDefaultStackSize = kScriptStackSize;
  TProcess* p = CreateProcessFor(self, nullptr);
  gDefaultStackSize = defaultStack;
  while (!p->halted) Run(p, kStepBudget);
  return p->exitStatus == 2 ? 2 : 0;
}

}  // namespace mevok
