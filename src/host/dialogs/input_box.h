// The input box: a title, a label, a one-line text field, a default button
// "OK" and a cancel button. Opening it never waits: the script polls Status()
// each frame, 0 while unanswered, 1 after OK (or Enter), 2 after Cancel,
// Escape or any other way of closing it. The status keeps its value until the
// next open. In a Shift-JIS project a typed character without a CP932 form
// is not taken; a status line above the buttons names it.
#pragma once
#include <string>

#include "dialog_window.h"
#include "overlay_stack.h"
#include "text_field.h"

namespace mevok {

class TInputBox : public TDialogWindow {
 public:
  // The client area of the box, below its title bar.
  static constexpr int kClientWidth = 295, kClientHeight = 103;

  explicit TInputBox(TOverlayStack& stack) : stack_(stack) {}

  // Captions in the project's encoding; scripts set the title and the label.
  std::string title = "Input";
  std::string label = "Input Strings:";
  std::string okCaption = "OK";
  std::string cancelCaption = "Cancel";

  // Shows the box (or keeps it shown) with the field focused; status 0.
  void Open();
  int Status() const { return status_; }
  // The field's text in the project's encoding.
  std::string Text() const;
  void SetText(const std::string& text);

  void Draw(cairo_t* cr) override;
  TOverlayRect Bounds() const override;
  bool HandleEvent(const SDL_Event& e) override;
  bool WantsText() const override { return true; }
  // The characters the last typing left out (UTF-8); empty when none.
  const std::string& Refused() const { return field_.Refused(); }
  TOverlayRect TextRect() const override { return FieldRect(); }

  TOverlayRect FieldRect() const;
  TOverlayRect OkRect() const;
  TOverlayRect CancelRect() const;

 private:
  enum class TControl { Field, Ok, Cancel };
  void Answer(int status);

  TOverlayStack& stack_;
  TTextField field_{false};
  TControl focus_ = TControl::Field;
  int status_ = 0;
  int pressed_ = 0;  // 1 OK, 2 Cancel, 3 close box held down by the pointer
};

}  // namespace mevok
