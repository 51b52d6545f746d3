#include "script_dialogs.h"

#include <memory>

#include "draw_kit.h"

namespace mevok {

namespace {
// The dialogs library's one mutable global (script_dialogs.h), made at its
// first use.
std::unique_ptr<TScriptDialogs>& Instance() {
  static std::unique_ptr<TScriptDialogs> dialogs = std::make_unique<TScriptDialogs>();
  return dialogs;
}
}  // namespace

TScriptDialogs& ScriptDialogs() { return *Instance(); }

const std::string& DialogFontFamily() { return ScriptDialogs().fontFamily; }

void ResetScriptDialogs() {
  Instance().reset();
  Instance() = std::make_unique<TScriptDialogs>();
}

}  // namespace mevok
