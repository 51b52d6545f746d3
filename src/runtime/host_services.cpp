/*
 * Finds gaps in a filled host record by pairing callback names with whether each holds a target,
 * without calling any of them.
 */
#include "host_services.h"

#include <utility>

namespace mevok {

const char* FirstUnsetPlayerService(const THostServices& s) {
  // The table is kept by hand: a service added to THostServices goes unchecked until it gets a row
  // here.
  const std::pair<const char*, bool> members[] = {
      {"messageLookup", bool(s.messageLookup)},         {"showMarkupMessage", bool(s.showMarkupMessage)},
      {"showCompilerMessage", bool(s.showCompilerMessage)}, {"compileFromSource", bool(s.compileFromSource)},
      {"relativeSource", bool(s.relativeSource)},       {"runSnippet", bool(s.runSnippet)},
      {"runOnDestroy", bool(s.runOnDestroy)},           {"scriptObject", bool(s.scriptObject)},
      {"keyDown", bool(s.keyDown)},                     {"keyPressed", bool(s.keyPressed)},
      {"appActive", bool(s.appActive)},
      {"designMode", bool(s.designMode)},               
      {"soundRefresh", bool(s.soundRefresh)},
      {"clearSprites", bool(s.clearSprites)},           {"loadingIndicator", bool(s.loadingIndicator)},
      {"noPageState", bool(s.noPageState)},
      {"loadPatterns", bool(s.loadPatterns)},           
      {"storeAutoLoadPage", bool(s.storeAutoLoadPage)}, {"enumerateFiles", bool(s.enumerateFiles)},
      {"projectFileHash", bool(s.projectFileHash)},     {"bootHashSum", bool(s.bootHashSum)},
  };
  // Table order decides which gap is named: with keyDown and bootHashSum both empty, the result is
  // "keyDown". The name is a string literal, so the pointer stays valid after the local table is
  // gone.
  for (const auto& [name, set] : members)
    if (!set) return name;
  return nullptr;
}

}  // namespace mevok
