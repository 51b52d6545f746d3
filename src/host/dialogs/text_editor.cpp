/*
 * Places one of two text fields over the game, and converts between the script's encoding and the
 * UTF-8 the fields hold. The flag set by Edit picks the field that draws, takes input and gives
 * its text back.
 */
#include "text_editor.h"

#include <algorithm>

#include "draw_kit.h"
#include "runtime/sjis.h"
#include "runtime/text_encoding.h"

namespace mevok {

namespace {
constexpr double kMaxPixels = 200;
}

// A size of 12 points becomes 16 pixels, -20 means 20 pixels and 0 gives 12. A one-line field at
// 16 pixels is 16 * 1.25 + 6 = 26 high, whatever height was passed.
void TTextEditor::Edit(int x, int y, int width, int height, const std::string& font, int size, bool oneLine) {
  // Sizes in points are at 96 dots per inch, as on the desktop.
  pixels_ = size < 0 ? -size : size == 0 ? 12 : size * 96.0 / 72.0;
  pixels_ = std::clamp(pixels_, 1.0, kMaxPixels);
  fontUtf8_ = ScriptTextToUtf8(font);
  oneLine_ = oneLine;
  width = std::max(width, 1);
  height = std::max(height, 1);
  // The one-line field is as high as its font needs.
  if (oneLine) height = static_cast<int>(pixels_ * 1.25) + 6;
  rect_ = {x, y, width, height};
  stack_.Show(this);
}

// The memo holds bare LF, since its field converts or drops each CR on the way in, so adding one
// here cannot double it.
std::string TTextEditor::Text() const {
  if (oneLine_) return Utf8ToScriptText(line_.Text());
  std::string crlf;
  for (char c : memo_.Text()) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return Utf8ToScriptText(crlf);
}

void TTextEditor::SetText(const std::string& text) {
  std::string utf8 = ScriptTextToUtf8(text);
  line_.SetText(utf8);
  memo_.SetText(utf8);
}

void TTextEditor::Draw(cairo_t* cr) {
  FillRect(cr, rect_, 0xFFFFFF);
  TTextField& field = oneLine_ ? line_ : memo_;
  field.Draw(cr, rect_, fontUtf8_, pixels_, Focused());
}

bool TTextEditor::HandleEvent(const SDL_Event& e) {
  TTextField& field = oneLine_ ? line_ : memo_;
  switch (e.type) {
    case SDL_KEYDOWN:
      // During a composition Escape goes to the field, which leaves it to the input method.
      if (e.key.keysym.sym == SDLK_ESCAPE && field.Composition().empty()) {
        stack_.FocusGame();  // losing the focus closes it
        return false;
      }
      field.HandleKey(e.key);
      return false;
    case SDL_TEXTINPUT: field.HandleText(e.text); return true;
    case SDL_TEXTEDITING: field.HandleEditing(e.edit); return true;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) field.PlaceCaret(fontUtf8_, pixels_, e.button.x, e.button.y);
      return true;
    default: return true;
  }
}

}  // namespace mevok
