// The selection box: a title, a message and up to four numbered buttons.
// Button 1 is the default (Enter), button 2 answers Escape, buttons 3 and 4
// show only when given a caption. Status: 0 while open, the number of the
// button pressed, -1 when closed without a button (its close box).
#pragma once
#include <array>
#include <string>

#include "dialog_window.h"
#include "overlay_stack.h"

namespace mevok {

class TSelectBox : public TDialogWindow {
 public:
  static constexpr int kButtons = 4;

  explicit TSelectBox(TOverlayStack& stack) : stack_(stack) {}

  // Texts, Shift-JIS.
  std::string title = "Confirm";
  std::string message;
  std::array<std::string, kButtons> captions = {"&Yes", "&No", "", ""};
  std::array<bool, kButtons> shown = {true, true, false, false};

  void Open();
  int Status() const { return status_; }

  void Draw(cairo_t* cr) override;
  TOverlayRect Bounds() const override;
  bool HandleEvent(const TInputEvent& e) override;

  // Where button i (from 0) is; empty when it is hidden.
  TOverlayRect ButtonRect(int i) const { return Layout().buttons[i]; }

 private:
  struct TLayout {
    TOverlayRect outer;
    std::array<TOverlayRect, kButtons> buttons;
  };
  TLayout Layout() const;
  void Answer(int status);
  void MoveFocus(int step);

  TOverlayStack& stack_;
  int status_ = 0;
  int focus_ = 0;     // index of the focused button
  int pressed_ = -1;  // button held down by the pointer; kButtons: the close box
};

}  // namespace mevok
