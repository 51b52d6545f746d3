// The overlays currently shown, bottom to top, with the keyboard focus and the
// pointer capture. The window draws them after the game frame and offers them
// every event first; what they do not consume goes on to the game.
#pragma once
#include <string>
#include <vector>

#include "overlay.h"

namespace mevok {

// What the overlays ask of the window they are shown in (the player's context).
class TOverlayWindow {
 public:
  virtual ~TOverlayWindow() = default;
  // Window coordinates of a pointer event to game-area pixels (the window
  // shows the game area scaled).
  virtual void WindowToGame(int* x, int* y) = 0;
  // Where typed text goes while an overlay wants text, and nullptr when none
  // does (the window starts or stops its text input and places the input
  // method's candidate window).
  virtual void TextInputArea(const TOverlayRect* gameRect) = 0;
  // The clipboard's text (UTF-8) for pasting, and text put there.
  virtual std::string ClipboardText() = 0;
  virtual void SetClipboardText(const std::string& utf8) = 0;
};

class TOverlayStack {
 public:
  // Null: there is no window (coordinates are the game's, no text input, the
  // clipboard is empty and takes nothing).
  TOverlayWindow* window = nullptr;

  // Shows the overlay on top (or brings it there). A focusable, non-modal
  // overlay takes the keyboard focus.
  void Show(TOverlay* overlay);
  void Hide(TOverlay* overlay);
  bool IsShown(const TOverlay* overlay) const;
  bool IsEmpty() const { return shown_.empty(); }
  // A modal overlay is on top: the frame loop should not run the game.
  bool HasModal() const;
  TOverlay* Focus() const { return focus_; }
  // The focus goes back to the game (the user clicked the game screen).
  void FocusGame();

  void Draw(cairo_t* cr, int width, int height);
  bool HandleEvent(const TInputEvent& event);

  ~TOverlayStack();

 private:
  TOverlay* TopAt(int x, int y) const;
  TOverlay* TopModal() const;
  void SetFocus(TOverlay* overlay);
  void UpdateTextInput();

  std::vector<TOverlay*> shown_;  // bottom to top
  TOverlay* focus_ = nullptr;
  TOverlay* capture_ = nullptr;   // holds the pointer from a press to its release
  TOverlay* focusBeforeLeaving_ = nullptr;  // gets the focus back when the window does
  int areaWidth_ = 560, areaHeight_ = 400;
  int pointerX_ = -1, pointerY_ = -1;
};

}  // namespace mevok
