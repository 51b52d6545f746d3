/*
 * Runs the input box from opening to answer. Open() resets the state and shows the box, the events
 * move the focus or edit the field, and each way of answering ends in Answer(), which stores the
 * status and takes the box off its stack. The field holds UTF-8, while captions and text cross to
 * the script in the project's encoding. Drawing and hit tests share the same rectangle methods, so
 * a button is always clicked where it is drawn.
 */
#include "input_box.h"

#include "draw_kit.h"
#include "runtime/msg.h"
#include "runtime/sjis.h"
#include "runtime/text_encoding.h"

namespace mevok {

// The field keeps its text from last time, so a script that wants another start value calls
// SetText(). Clearing pressed_ drops a click left half done.
void TInputBox::Open() {
  status_ = 0;
  focus_ = TControl::Field;
  pressed_ = 0;
  stack_.Show(this);
}

std::string TInputBox::Text() const { return Utf8ToScriptText(field_.Text()); }
void TInputBox::SetText(const std::string& text) { field_.SetText(ScriptTextToUtf8(text)); }

void TInputBox::Answer(int status) {
  status_ = status;
  Close();
}

TOverlayRect TInputBox::Bounds() const {
  // The extra pixels are the border: one on the left, one on the right and one below, so the width
  // is 295 + 2 = 297.
  return Place(kClientWidth + 2, kClientHeight + kTitleBarHeight + 1);
}

// Client-area layout: the label, the field below it, the buttons at the bottom right.
TOverlayRect TInputBox::FieldRect() const {
  TOverlayRect b = Bounds();
  return {b.x + 1 + 8, b.y + kTitleBarHeight + 28, kClientWidth - 16, 21};
}
TOverlayRect TInputBox::OkRect() const {
  TOverlayRect b = Bounds();
  // OK spans 124 to 199 in the client area and Cancel 208 to 283, which leaves 9 pixels between
  // them and 12 at the right.
  return {b.x + 1 + 124, b.y + kTitleBarHeight + 68, 75, 25};
}
TOverlayRect TInputBox::CancelRect() const {
  TOverlayRect b = Bounds();
  return {b.x + 1 + 208, b.y + kTitleBarHeight + 68, 75, 25};
}

void TInputBox::Draw(cairo_t* cr) {
  TOverlayRect outer = Bounds();
  TOverlayRect client = DrawWindowFrame(cr, outer, ScriptTextToUtf8(title), Focused());
  std::string labelText = ScriptTextToUtf8(label);
  cairo_set_source_rgb(cr, 0, 0, 0);
  UseFont(cr, DialogFontFamily(), kDialogFontPx, labelText);
  DrawTextLine(cr, client.x + 8, client.y + 6, 18, labelText);

  TOverlayRect field = FieldRect();
  FillRect(cr, field, 0xFFFFFF);
  StrokeRect(cr, field, focus_ == TControl::Field && Focused() ? 0x0078D7 : 0x7A7A7A);
  // Drawn one pixel further in on each side, so the text does not cover the field's outline.
  field_.Draw(cr, {field.x + 1, field.y + 1, field.w - 2, field.h - 2}, DialogFontFamily(), kDialogFontPx,
              Focused() && focus_ == TControl::Field);
  // The status line: what the field could not take from the last typing.
  if (!field_.Refused().empty()) {
    std::string note = ScriptTextToUtf8(Msg("Not taken (no Shift-JIS form): ")) + field_.Refused();
    cairo_set_source_rgb(cr, 0.7, 0, 0);
    UseFont(cr, DialogFontFamily(), kDialogFontPx, note);
    DrawTextLine(cr, client.x + 8, client.y + 50, 16, note);
  }

  // The default look marks the button that Enter would press: Cancel while it has the focus,
  // otherwise OK, even from the field.
  bool cancelFocused = focus_ == TControl::Cancel;
  DrawButton(cr, OkRect(), ScriptTextToUtf8(okCaption),
             pressed_ == 1 ? TButtonLook::Pressed : (cancelFocused ? TButtonLook::Normal : TButtonLook::Default),
             Focused() && focus_ == TControl::Ok);
  DrawButton(cr, CancelRect(), ScriptTextToUtf8(cancelCaption),
             pressed_ == 2 ? TButtonLook::Pressed : (cancelFocused ? TButtonLook::Default : TButtonLook::Normal),
             Focused() && cancelFocused);
}

bool TInputBox::HandleEvent(const TInputEvent& e) {
  // Dragging gets each event first; what it takes never reaches the buttons or the field.
  if (HandleDrag(e)) return true;
  switch (e.kind) {
    case TEventKind::KeyDown: {
      if (IsHeldAnswerKey(e)) return false;
      int key = e.symbol;
      if (key == keys::kEscape) {
        Answer(2);
      } else if (key == keys::kReturn) {
        Answer(focus_ == TControl::Cancel ? 2 : 1);
      } else if (key == keys::kTab) {
        // Steps through the order of TControl, with 2 forward standing for 1 back: Shift+Tab on
        // Field gives (0 + 2) % 3 = 2, Cancel. A new control changes both the 2 and the 3.
        int n = static_cast<int>(focus_) + ((e.modifiers & kModShift) ? 2 : 1);
        focus_ = static_cast<TControl>(n % 3);
      } else if (key == keys::kSpace && focus_ != TControl::Field) {
        Answer(focus_ == TControl::Ok ? 1 : 2);
      } else if (focus_ == TControl::Field) {
        // The clipboard is passed as a function, so it is read only if the field calls it.
        field_.HandleKey(e, [this] { return ClipboardText(); });
      }
      // The game goes on seeing the keyboard, as it did beside a dialog window.
      return false;
    }
    case TEventKind::Text:
      // Consumed even when a button has the focus, so typed text does not go on to the game.
      if (focus_ == TControl::Field) field_.HandleText(e.text);
      return true;
    case TEventKind::Composition:
      if (focus_ == TControl::Field) field_.HandleEditing(e.text);
      return true;
    case TEventKind::MouseDown:
      if (e.button != TMouseButton::Left) return true;
      // The press only marks the button and moves the focus; the answer waits for the release. The
      // stack's pointer capture brings that release here even from outside the box.
      if (CloseBoxOf(Bounds()).Contains(e.x, e.y)) {
        pressed_ = 3;
      } else if (OkRect().Contains(e.x, e.y)) {
        pressed_ = 1;
        focus_ = TControl::Ok;
      } else if (CancelRect().Contains(e.x, e.y)) {
        pressed_ = 2;
        focus_ = TControl::Cancel;
      } else if (FieldRect().Contains(e.x, e.y)) {
        focus_ = TControl::Field;
        // Needs the same font and size as Draw(), or the caret would land beside the character
        // clicked.
        field_.PlaceCaret(DialogFontFamily(), kDialogFontPx, e.x, e.y);
      }
      return true;
    case TEventKind::MouseUp: {
      if (e.button != TMouseButton::Left) return true;
      int was = pressed_;
      // Cleared before any answer, so a button released elsewhere does not stay drawn as pressed.
      pressed_ = 0;
      // A button answers when the press and the release are both on it.
      if (was == 1 && OkRect().Contains(e.x, e.y)) Answer(1);
      if (was == 2 && CancelRect().Contains(e.x, e.y)) Answer(2);
      if (was == 3 && CloseBoxOf(Bounds()).Contains(e.x, e.y)) Answer(2);
      return true;
    }
    default: return true;
  }
}

}  // namespace mevok
