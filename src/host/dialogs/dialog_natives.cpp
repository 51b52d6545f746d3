// Texts cross here: script strings are Shift-JIS, the dialogs keep theirs the
// same way and convert only to draw. None of these natives waits for the user.
#include "dialog_natives.h"

#include "runtime/convert.h"
#include "runtime/native_table.h"
#include "runtime/natives.h"
#include "runtime/string_body.h"
#include "script_dialogs.h"

namespace mevok {

namespace {

// Script arguments count from 1 and are reached through the same pointer that takes the result.
const TValue& Arg(TValue* result, int i) { return Stored(*NativeArg(result, i)); }

// Argument i was passed and is not null.
bool Given(TValue* result, int32_t argc, int i) {
  // The count is tested first, so an argument that was not passed is not looked at.
  if (argc < i) return false;
  const TValue& v = Arg(result, i);
  return v.tag != vtNull && v.tag != vtUnset;
}

void SetInt(TValue* result, int32_t n) { MoveInto(*result, TValue::Int(n)); }

// --- InputBox ---------------------------------------------------------------

void InputBoxOpen(TValue* result, int32_t argc, int32_t) {
  TInputBox& box = ScriptDialogs().inputBox;
  // An argument left out or null keeps what the box already has, from its defaults or an earlier
  // call. The field's text is kept the same way, as Open does not clear it.
  if (Given(result, argc, 1)) box.title = TextOf(Arg(result, 1));
  if (Given(result, argc, 2)) box.label = TextOf(Arg(result, 2));
  if (Given(result, argc, 3)) box.SetText(TextOf(Arg(result, 3)));
  box.Open();
}

// The script polls this: 0 while there is no answer, 1 for OK, 2 for Cancel, Escape or the close
// box.
void InputBoxStatus(TValue* result, int32_t, int32_t) { SetInt(result, ScriptDialogs().inputBox.Status()); }

// The field's present text, whatever the status; cancelling does not bring back the earlier text.
void InputBoxText(TValue* result, int32_t, int32_t) { SetString(result, ScriptDialogs().inputBox.Text()); }

constexpr TNativeBinding kInputBoxBindings[] = {
    {"_n_open", InputBoxOpen},
    {"_n_getStatus", InputBoxStatus},
    {"_n_getText", InputBoxText},
};

// --- SelectBox --------------------------------------------------------------

void SelectBoxOpen(TValue* result, int32_t argc, int32_t) {
  // With fewer arguments nothing is changed and nothing opens.
  if (argc < 6) return;
  TSelectBox& box = ScriptDialogs().selectBox;
  box.message = TextOf(Arg(result, 1));
  box.title = TextOf(Arg(result, 2));
  for (int i = 0; i < TSelectBox::kButtons; ++i) {
    // The captions begin at argument 3, so i = 2 reads argument 5, the caption of button 3.
    box.captions[i] = TextOf(Arg(result, 3 + i));
    // Buttons 3 and 4 show only when the script gave them a caption.
    if (i >= 2) box.shown[i] = box.captions[i] != "null";
  }
  // Comes last, so the box opens with its texts and buttons already set.
  box.Open();
}

void SelectBoxStatus(TValue* result, int32_t, int32_t) { SetInt(result, ScriptDialogs().selectBox.Status()); }

constexpr TNativeBinding kSelectBoxBindings[] = {
    {"_n_open", SelectBoxOpen},
    {"_n_getStatus", SelectBoxStatus},
};

// --- classes.util.TextEditor ------------------------------------------------

void TextEditorEdit(TValue* result, int32_t argc, int32_t) {
  // A short call leaves the editor as it is.
  if (argc < 7) return;
  // The seventh argument is a flag that is true only for exactly 1; 0 or 2 both count as false.
  ScriptDialogs().textEditor.Edit(ToInt(Arg(result, 1)), ToInt(Arg(result, 2)), ToInt(Arg(result, 3)),
                                  ToInt(Arg(result, 4)), TextOf(Arg(result, 5)), ToInt(Arg(result, 6)),
                                  ToInt(Arg(result, 7)) == 1);
}

void TextEditorIsEditing(TValue* result, int32_t, int32_t) {
  SetInt(result, ScriptDialogs().textEditor.IsEditing() ? 1 : 0);
}

void TextEditorGetText(TValue* result, int32_t, int32_t) { SetString(result, ScriptDialogs().textEditor.Text()); }

void TextEditorSetText(TValue* result, int32_t argc, int32_t) {
  // Without an argument the present text stays.
  if (argc < 1) return;
  ScriptDialogs().textEditor.SetText(TextOf(Arg(result, 1)));
}

constexpr TNativeBinding kTextEditorBindings[] = {
    {"_n_edit", TextEditorEdit},
    {"_n_isEditing", TextEditorIsEditing},
    {"_n_getText", TextEditorGetText},
    {"_n_setText", TextEditorSetText},
};

}  // namespace

// The extern declarations in the header give these constants external linkage; without them a
// const at namespace scope would be visible in this source file only.
const TNativeTable kInputBoxNatives = {"InputBox", kInputBoxBindings};
const TNativeTable kSelectBoxNatives = {"SelectBox", kSelectBoxBindings};
const TNativeTable kTextEditorNatives = {"classes.util.TextEditor", kTextEditorBindings};

}  // namespace mevok
