// The dialogs scripts open, one of each, shown on the player's overlay stack
// (which the menu and the console share).
#pragma once
#include <string>

#include "input_box.h"
#include "overlay_stack.h"
#include "select_box.h"
#include "text_editor.h"

namespace mevok {

struct TScriptDialogs {
  TOverlayStack stack;
  TInputBox inputBox{stack};
  TSelectBox selectBox{stack};
  TTextEditor textEditor{stack};
  // The font family of the player's own windows (RelabelCaptions may name
  // another one), as UTF-8.
  std::string fontFamily = "Arial";
};

// The running player's set.
TScriptDialogs& ScriptDialogs();
// A fresh set, for tests that need the start-up state.
void ResetScriptDialogs();

}  // namespace mevok
