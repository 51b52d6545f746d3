/*
 * Holds the one set of script dialogs, built on first use; a reset destroys it, ending references
 * handed out earlier.
 */
#include "script_dialogs.h"

#include <memory>

namespace mevok {

namespace {
std::unique_ptr<TScriptDialogs>& Instance() {
  static std::unique_ptr<TScriptDialogs> dialogs = std::make_unique<TScriptDialogs>();
  return dialogs;
}
}  // namespace

TScriptDialogs& ScriptDialogs() { return *Instance(); }

void ResetScriptDialogs() {
  Instance().reset();
  Instance() = std::make_unique<TScriptDialogs>();
}

}  // namespace mevok
