// The editing model behind the input box's field and the text editor: UTF-8
// text with a caret, typed text from SDL text input, the input method's
// composition shown at the caret until it is committed, and the editing keys.
// One line, or several separated by '\n'.
#pragma once
#include <SDL2/SDL_events.h>
#include <cairo.h>

#include <string>

#include "overlay.h"

namespace mevok {

class TTextField {
 public:
  explicit TTextField(bool multiLine) : multiLine_(multiLine) {}

  // Line ends of any kind become '\n' in a memo; the caret goes to the end.
  void SetText(std::string utf8);
  const std::string& Text() const { return text_; }
  size_t Caret() const { return caret_; }
  const std::string& Composition() const { return composition_; }

  // Editing keys (arrows, Home, End, Backspace, Delete, Enter in a memo,
  // Ctrl+V); true when the key was one of them.
  bool HandleKey(const SDL_KeyboardEvent& key);
  void HandleText(const SDL_TextInputEvent& text);
  void HandleEditing(const SDL_TextEditingEvent& editing);
  void Insert(std::string_view utf8);
  // The characters the last insertion left out (UTF-8): in a Shift-JIS
  // project, those without a CP932 form. Empty when it took everything.
  const std::string& Refused() const { return refused_; }

  // Draws the text (with the composition underlined at the caret) clipped to
  // `box`, scrolled so the caret stays visible, and the caret when `caret`.
  void Draw(cairo_t* cr, const TOverlayRect& box, const std::string& familyUtf8, double pixels, bool caret);

  // Moves the caret to the character boundary nearest to the point (x, y), as
  // the text was last drawn.
  void PlaceCaret(const std::string& familyUtf8, double pixels, int x, int y);

  // Text is bounded so that a runaway paste cannot eat the memory.
  static constexpr size_t kMaxBytes = 1 << 20;

 private:
  size_t LineStart(size_t at) const;
  size_t LineEnd(size_t at) const;
  void MoveVertically(int lines);

  bool multiLine_;
  std::string text_;
  size_t caret_ = 0;
  std::string composition_;
  std::string refused_;
  double scrollX_ = 0;  // one line: how far the text is shifted left
  int firstLine_ = 0;   // a memo: the first line shown
  // Where the last drawing put the text: its left edge, the top of its first
  // line and the line height.
  double drawnLeft_ = 0, drawnTop_ = 0, drawnLineHeight_ = 1;
};

// Byte offset of the character before / after `at` in UTF-8 text.
size_t PrevChar(const std::string& s, size_t at);
size_t NextChar(const std::string& s, size_t at);

}  // namespace mevok
