// The natives of InputBox, SelectBox and classes.util.TextEditor, bound to
// the dialogs of ScriptDialogs().
#pragma once
#include "runtime/native_table.h"

namespace mevok {

extern const TNativeTable kInputBoxNatives;
extern const TNativeTable kSelectBoxNatives;
extern const TNativeTable kTextEditorNatives;

}  // namespace mevok
