// An overlay: something the player draws over the finished game frame and that
// sees input before the game does (a dialog, the menu, the console). Overlays
// are owned elsewhere and shown and hidden through a TOverlayStack.
#pragma once
#include "platform/input_event.h"
#include "platform/key_codes.h"
#include <cairo.h>

#include <string>

namespace mevok {

struct TOverlayRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

class TOverlayStack;

class TOverlay {
 public:
  // An overlay that dies while shown leaves its stack first.
  virtual ~TOverlay();

  // Draws in game-area pixels; the area is width x height.
  virtual void Draw(cairo_t* cr) = 0;
  // The rectangle that takes the pointer, in game-area pixels.
  virtual TOverlayRect Bounds() const = 0;
  // An event routed here: keyboard and text events while this overlay has the
  // focus (or is modal), pointer events inside its bounds or while it holds
  // the pointer. Coordinates are already in game-area pixels. True: consumed.
  virtual bool HandleEvent(const TInputEvent& e) = 0;

  // Whether a click gives this overlay the keyboard focus.
  virtual bool TakesFocus() const { return true; }
  // A modal overlay takes every key and click while it is on top; the game
  // does not run meanwhile (the player's menu and about box).
  virtual bool Modal() const { return false; }
  // Whether it wants typed text (the window's text input, with input-method composition).
  virtual bool WantsText() const { return false; }
  // Where typed text appears, for the input method's candidate window.
  virtual TOverlayRect TextRect() const { return Bounds(); }
  // Called when the focus moved to another overlay or to the game.
  virtual void FocusLost() {}

  bool Focused() const { return focused_; }
  bool Visible() const { return stack_ != nullptr; }
  int AreaWidth() const { return areaWidth_; }
  int AreaHeight() const { return areaHeight_; }

 protected:
  // Takes the overlay off its stack (a dialog that was answered).
  void Close();
  // The clipboard's text, through the stack this overlay is shown on.
  std::string ClipboardText() const;

 private:
  friend class TOverlayStack;
  TOverlayStack* stack_ = nullptr;
  bool focused_ = false;
  int areaWidth_ = 560, areaHeight_ = 400;
};

}  // namespace mevok
