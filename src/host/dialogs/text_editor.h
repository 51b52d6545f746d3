// The text editor scripts lay over the game screen: a borderless one-line
// field or a multi-line memo (one visible at a time) at a place, size and font
// the script chooses. It is editing while it has the focus and closes itself
// as soon as it loses it (a click elsewhere, another dialog, Escape); its
// text stays readable afterwards.
#pragma once
#include <string>

#include "overlay.h"
#include "overlay_stack.h"
#include "text_field.h"

namespace mevok {

class TTextEditor : public TOverlay {
 public:
  explicit TTextEditor(TOverlayStack& stack) : stack_(stack) {}

  // Places and shows it; font in the project's encoding, size in points (negative: pixels).
  void Edit(int x, int y, int width, int height, const std::string& font, int size, bool oneLine);
  bool IsEditing() const { return Visible() && Focused(); }
  // The visible control's text in the project's encoding; a memo's lines end with CR LF.
  std::string Text() const;
  // Both controls take the text.
  void SetText(const std::string& text);
  bool OneLine() const { return oneLine_; }

  void Draw(cairo_t* cr) override;
  TOverlayRect Bounds() const override { return rect_; }
  bool HandleEvent(const SDL_Event& e) override;
  bool WantsText() const override { return true; }
  void FocusLost() override { Close(); }

  double FontPixels() const { return pixels_; }

 private:
  TOverlayStack& stack_;
  TTextField line_{false};
  TTextField memo_{true};
  TOverlayRect rect_;
  std::string fontUtf8_;
  double pixels_ = 12;
  bool oneLine_ = true;
};

}  // namespace mevok
