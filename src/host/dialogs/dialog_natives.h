// The natives of InputBox, SelectBox and classes.util.TextEditor, bound to
// the dialogs of ScriptDialogs().
#pragma once

namespace mevok {

void BindDialogNatives();

}  // namespace mevok
