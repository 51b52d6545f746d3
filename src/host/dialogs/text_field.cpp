/*
 * Edits UTF-8 text with a caret kept as a byte offset, moved by whole characters so that an edit
 * does not split one. Typed and pasted text both pass through the filter in Insert, while text
 * still being composed stays apart and is only drawn at the caret. Draw also adjusts the scrolling
 * and records where the text landed; PlaceCaret needs those values to turn a click into an offset,
 * so a draw has to come before it.
 */
#include "text_field.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "draw_kit.h"
#include "runtime/text_encoding.h"

namespace mevok {

// Bytes of the form 10xxxxxx continue a character, so the step back goes on until a byte that
// starts one. With a two-byte character after "a", offset 3 goes to 1, then to 0.
size_t PrevChar(const std::string& s, size_t at) {
  if (at == 0) return 0;
  --at;
  while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
  return at;
}

size_t NextChar(const std::string& s, size_t at) {
  if (at >= s.size()) return s.size();
  ++at;
  while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) ++at;
  return at;
}

namespace {

size_t CharCount(const std::string& s, size_t from, size_t to) {
  size_t n = 0;
  for (size_t i = from; i < to; i = NextChar(s, i)) ++n;
  return n;
}

}  // namespace

void TTextField::SetText(std::string utf8) {
  if (multiLine_) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
      if (utf8[i] == '\r') {
        out += '\n';
        if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
      } else {
        out += utf8[i];
      }
    }
    utf8 = std::move(out);
  }
  // Cuts at the start of the character that holds byte kMaxBytes, so the result fits and ends with
  // a whole character. If the limit were 10 and a three-byte character began at 9, 9 bytes would
  // stay.
  if (utf8.size() > kMaxBytes) utf8.resize(PrevChar(utf8, kMaxBytes + 1));
  text_ = std::move(utf8);
  refused_.clear();
  caret_ = text_.size();
  composition_.clear();
  scrollX_ = 0;
  firstLine_ = 0;
}

void TTextField::Insert(std::string_view utf8) {
  std::string piece;
  for (char c : utf8) {
    // A line holds no line breaks; other control characters are not text.
    if (c == '\r') continue;
    if (c == '\n' && !multiLine_) continue;
    if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') continue;
    piece += c;
  }
  // Cleared on each insertion, so it names only what the latest one left out.
  refused_.clear();
  // A Shift-JIS game could only get '?' for a character CP932 lacks: such a
  // character is not taken, and the field says which it left out.
  if (!Utf8Texts() && !HasCp932Form(piece)) {
    std::string taken;
    for (size_t i = 0; i < piece.size();) {
      size_t n = Utf8CharLen(piece, i);
      std::string_view character(piece.data() + i, n);
      (HasCp932Form(character) ? taken : refused_) += character;
      i += n;
    }
    piece = std::move(taken);
  }
  // Text that would pass the limit is refused whole, with the text and caret left as they were.
  if (text_.size() + piece.size() > kMaxBytes) return;
  text_.insert(caret_, piece);
  caret_ += piece.size();
}

// The search begins before `at`, so a line break at `at` belongs to the line it ends: in "ab\ncd",
// 2 gives 0 and 3 gives 3. Offset 0 is handled apart because `at - 1` would wrap around.
size_t TTextField::LineStart(size_t at) const {
  size_t p = text_.rfind('\n', at == 0 ? std::string::npos : at - 1);
  if (at == 0) return 0;
  return p == std::string::npos ? 0 : p + 1;
}

size_t TTextField::LineEnd(size_t at) const {
  size_t p = text_.find('\n', at);
  return p == std::string::npos ? text_.size() : p;
}

// Only the sign of `lines` matters; the caret moves one line. The column is counted in characters
// and not remembered: from column 5 onto a line of two characters it becomes 2, and the next move
// starts from 2.
void TTextField::MoveVertically(int lines) {
  size_t start = LineStart(caret_);
  size_t column = CharCount(text_, start, caret_);
  size_t target;
  if (lines < 0) {
    if (start == 0) return;
    // start - 1 is the line break that ends the previous line.
    target = LineStart(start - 1);
  } else {
    size_t end = LineEnd(caret_);
    if (end >= text_.size()) return;
    target = end + 1;
  }
  size_t end = LineEnd(target);
  size_t p = target;
  for (size_t i = 0; i < column && p < end; ++i) p = NextChar(text_, p);
  caret_ = p;
}

// False means the key was not used, as with Up, Down and Enter in a one-line field.
bool TTextField::HandleKey(const SDL_KeyboardEvent& key) {
  // While the input method composes, the keys are its own.
  if (!composition_.empty()) return true;
  bool ctrl = key.keysym.mod & KMOD_CTRL;
  switch (key.keysym.sym) {
    case SDLK_LEFT: caret_ = PrevChar(text_, caret_); return true;
    case SDLK_RIGHT: caret_ = NextChar(text_, caret_); return true;
    case SDLK_HOME: caret_ = ctrl ? 0 : LineStart(caret_); return true;
    case SDLK_END: caret_ = ctrl ? text_.size() : LineEnd(caret_); return true;
    case SDLK_UP:
      if (!multiLine_) return false;
      MoveVertically(-1);
      return true;
    case SDLK_DOWN:
      if (!multiLine_) return false;
      MoveVertically(1);
      return true;
    case SDLK_BACKSPACE:
      if (caret_ > 0) {
        size_t from = PrevChar(text_, caret_);
        text_.erase(from, caret_ - from);
        caret_ = from;
      }
      return true;
    case SDLK_DELETE:
      if (caret_ < text_.size()) text_.erase(caret_, NextChar(text_, caret_) - caret_);
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (!multiLine_) return false;
      Insert("\n");
      return true;
    case SDLK_v:
      // A plain V is left alone here; its letter arrives as a text event.
      if (!ctrl) return false;
      if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
        char* clip = SDL_GetClipboardText();
        if (clip) Insert(clip);
        // SDL allocates the clipboard text, and the caller has to release it with SDL_free.
        SDL_free(clip);
      }
      return true;
    default: return false;
  }
}

void TTextField::HandleText(const SDL_TextInputEvent& text) {
  // The committed text replaces the composition, which would otherwise be drawn beside it.
  composition_.clear();
  Insert(text.text);
}

void TTextField::HandleEditing(const SDL_TextEditingEvent& editing) { composition_ = editing.text; }

void TTextField::Draw(cairo_t* cr, const TOverlayRect& box, const std::string& familyUtf8, double pixels, bool caret) {
  // From here on offsets refer to `shown`, which is longer than text_ during a composition.
  std::string shown = text_;
  shown.insert(caret_, composition_);
  size_t compFrom = caret_, compTo = caret_ + composition_.size();
  UseFont(cr, familyUtf8, pixels, shown);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  double lineHeight = std::max(fe.height, pixels + 2);

  cairo_save(cr);
  cairo_rectangle(cr, box.x, box.y, box.w, box.h);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);

  // Lines with their byte ranges in `shown`.
  std::vector<std::pair<size_t, size_t>> lines;
  // Ranges leave out the line break. There is at least one line, and a final break adds an empty
  // one where the caret can stand.
  for (size_t from = 0;;) {
    size_t nl = multiLine_ ? shown.find('\n', from) : std::string::npos;
    lines.emplace_back(from, nl == std::string::npos ? shown.size() : nl);
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  size_t caretShown = compTo;  // the caret stands after the composition
  int caretLine = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (caretShown >= lines[i].first && caretShown <= lines[i].second) caretLine = static_cast<int>(i);

  double top;
  if (multiLine_) {
    int visible = std::max(1, static_cast<int>((box.h - 4) / lineHeight));
    if (caretLine < firstLine_) firstLine_ = caretLine;
    if (caretLine >= firstLine_ + visible) firstLine_ = caretLine - visible + 1;
    top = box.y + 2 - firstLine_ * lineHeight;
  } else {
    top = box.y + (box.h - lineHeight) / 2;
  }

  const auto& cl = lines[caretLine];
  double caretX = TextWidth(cr, std::string_view(shown).substr(cl.first, caretShown - cl.first));
  if (!multiLine_) {
    double room = box.w - 6;
    // With room for 100 pixels and no scrolling, a caret at 130 scrolls by 30. Moving it back to
    // 50 changes nothing; at 20 the scroll becomes 20.
    if (caretX - scrollX_ > room) scrollX_ = caretX - room;
    if (caretX < scrollX_) scrollX_ = caretX;
  } else {
    // The memo keeps no sideways scroll from earlier draws: it returns to 0 as soon as the caret
    // fits.
    scrollX_ = std::max(0.0, caretX - (box.w - 6));
  }
  double left = box.x + 3 - scrollX_;
  drawnLeft_ = left;
  drawnTop_ = top;
  drawnLineHeight_ = lineHeight;

  for (size_t i = 0; i < lines.size(); ++i) {
    double y = top + i * lineHeight;
    if (y + lineHeight < box.y || y > box.y + box.h) continue;
    auto [from, to] = lines[i];
    DrawTextLine(cr, left, y, lineHeight, std::string_view(shown).substr(from, to - from));
    // The composition, underlined where it lies on this line.
    size_t a = std::max(from, compFrom), b = std::min(to, compTo);
    // The overlap is empty on lines the composition does not touch.
    if (a < b) {
      double x1 = left + TextWidth(cr, std::string_view(shown).substr(from, a - from));
      double x2 = left + TextWidth(cr, std::string_view(shown).substr(from, b - from));
      cairo_set_line_width(cr, 1);
      cairo_move_to(cr, x1, y + lineHeight - 1.5);
      cairo_line_to(cr, x2, y + lineHeight - 1.5);
      cairo_stroke(cr);
    }
  }
  if (caret) {
    double x = left + caretX;
    double y = top + caretLine * lineHeight;
    cairo_set_line_width(cr, 1);
    // The half pixel centres the one-pixel line on a pixel column, which keeps it sharp.
    cairo_move_to(cr, static_cast<int>(x) + 0.5, y + 1);
    cairo_line_to(cr, static_cast<int>(x) + 0.5, y + lineHeight - 1);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void TTextField::PlaceCaret(const std::string& familyUtf8, double pixels, int x, int y) {
  // The drawn positions include the composition, which text_ does not hold, so a click could not
  // be matched to an offset.
  if (!composition_.empty()) return;
  cairo_t* cr = MeasureContext();
  UseFont(cr, familyUtf8, pixels, text_);
  size_t start = 0;
  if (multiLine_) {
    int line = std::max(0, static_cast<int>((y - drawnTop_) / drawnLineHeight_));
    for (int i = 0; i < line; ++i) {
      size_t nl = text_.find('\n', start);
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  }
  size_t end = multiLine_ ? LineEnd(start) : text_.size();
  size_t best = start;
  double bestDistance = 1e9;
  // Measures each character boundary, the line's end included, and keeps the nearest. With
  // boundaries at 0, 8 and 16 a click at 11 picks 8; a tie goes to the earlier one.
  for (size_t at = start;; at = NextChar(text_, at)) {
    double distance = std::abs(drawnLeft_ + TextWidth(cr, std::string_view(text_).substr(start, at - start)) - x);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = at;
    }
    if (at >= end) break;
  }
  caret_ = best;
}

}  // namespace mevok
