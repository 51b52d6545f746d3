// The natives of InputBox, SelectBox and classes.util.TextEditor, bound to
// the dialogs of ScriptDialogs().
#pragma once
#include <span>

#include "runtime/native_table.h"

namespace mevok {

void BindDialogNatives();
// The tables BindDialogNatives binds.
std::span<const TNativeTable> DialogNativeTables();

}  // namespace mevok
