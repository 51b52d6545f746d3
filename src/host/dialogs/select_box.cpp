/*
 * Lays out and draws a message with its buttons, and turns a key press or a click into a status
 * number. Open resets the state and shows the box; Answer stores the result and closes it.
 * Drawing, bounds and hit tests each compute the layout afresh, so they agree even after a text or
 * a shown flag changes. Buttons are indexed from 0 inside, while the status counts from 1.
 */
#include "select_box.h"

#include <algorithm>
#include <vector>

#include "draw_kit.h"
#include "runtime/sjis.h"
#include "runtime/text_encoding.h"

namespace mevok {

namespace {

constexpr int kButtonWidth = 75, kButtonHeight = 25, kGap = 8, kMargin = 16, kLineHeight = 16;

// CR, LF and CR LF each end one line. The last line is added even when empty, so an empty message
// still takes up one line.
std::vector<std::string> Lines(const std::string& utf8) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r' || utf8[i] == '\n') {
      if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
    } else {
      line += utf8[i];
    }
  }
  lines.push_back(line);
  return lines;
}

}  // namespace

void TSelectBox::Open() {
  status_ = 0;
  pressed_ = -1;
  focus_ = 0;
  if (!shown[0]) MoveFocus(1);
  stack_.Show(this);
}

void TSelectBox::Answer(int status) {
  status_ = status;
  Close();
}

// Adding kButtons keeps the index from going negative: one step back from 0 is (0 - 1 + 4) % 4 =
// 3. Hidden buttons are passed over, and the loop ends after one full round when none is shown.
void TSelectBox::MoveFocus(int step) {
  for (int i = 0; i < kButtons; ++i) {
    focus_ = (focus_ + step + kButtons) % kButtons;
    if (shown[focus_]) return;
  }
}

TSelectBox::TLayout TSelectBox::Layout() const {
  cairo_t* cr = MeasureContext();
  std::vector<std::string> lines = Lines(ScriptTextToUtf8(message));
  double textWidth = 0;
  for (const std::string& l : lines) {
    UseFont(cr, DialogFontFamily(), kDialogFontPx, l);
    textWidth = std::max(textWidth, TextWidth(cr, l));
  }
  int count = static_cast<int>(std::count(shown.begin(), shown.end(), true));
  int rowWidth = count * kButtonWidth + std::max(0, count - 1) * kGap;
  // Two buttons need 2 * 75 + 8 + 32 = 190 pixels, so the minimum of 240 applies; four need 356.
  int clientWidth = std::max({static_cast<int>(textWidth) + 2 * kMargin, rowWidth + 2 * kMargin, 240});
  // Lines are not wrapped: text wider than this limit is clipped in Draw.
  clientWidth = std::min(clientWidth, std::max(240, AreaWidth() - 8));
  int clientHeight = kMargin + static_cast<int>(lines.size()) * kLineHeight + kMargin + kButtonHeight + 12;
  TLayout l;
  int w = clientWidth + 2, h = clientHeight + kTitleBarHeight + 1;
  l.outer = Place(w, h);
  int x = l.outer.x + 1 + (clientWidth - rowWidth) / 2;
  int y = l.outer.y + h - 1 - 12 - kButtonHeight;
  // x advances only for shown buttons, so a hidden one leaves no hole in the centred row.
  for (int i = 0; i < kButtons; ++i) {
    if (!shown[i]) continue;
    l.buttons[i] = {x, y, kButtonWidth, kButtonHeight};
    x += kButtonWidth + kGap;
  }
  return l;
}

TOverlayRect TSelectBox::Bounds() const { return Layout().outer; }

void TSelectBox::Draw(cairo_t* cr) {
  TLayout l = Layout();
  TOverlayRect client = DrawWindowFrame(cr, l.outer, ScriptTextToUtf8(title), Focused());
  cairo_save(cr);
  cairo_rectangle(cr, client.x, client.y, client.w, client.h);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  double y = client.y + kMargin;
  for (const std::string& line : Lines(ScriptTextToUtf8(message))) {
    UseFont(cr, DialogFontFamily(), kDialogFontPx, line);
    DrawTextLine(cr, client.x + kMargin, y, kLineHeight, line);
    y += kLineHeight;
  }
  cairo_restore(cr);
  for (int i = 0; i < kButtons; ++i) {
    if (!shown[i]) continue;
    TButtonLook look = pressed_ == i ? TButtonLook::Pressed : (i == focus_ ? TButtonLook::Default : TButtonLook::Normal);
    DrawButton(cr, l.buttons[i], ScriptTextToUtf8(captions[i]), look, Focused() && i == focus_);
  }
}

bool TSelectBox::HandleEvent(const TInputEvent& e) {
  if (HandleDrag(e)) return true;
  switch (e.kind) {
    case TEventKind::KeyDown: {
      if (IsHeldAnswerKey(e)) return false;
      int key = e.symbol;
      if (key == keys::kEscape) {
        Answer(2);
      } else if (key == keys::kReturn || key == keys::kSpace) {
        if (shown[focus_]) Answer(focus_ + 1);
      } else if (key == keys::kTab) {
        MoveFocus((e.modifiers & kModShift) ? -1 : 1);
      } else if (key == keys::kRight || key == keys::kDown) {
        MoveFocus(1);
      } else if (key == keys::kLeft || key == keys::kUp) {
        MoveFocus(-1);
      } else if (char letter = keys::LetterOf(key)) {
        // A button's marked letter presses it, with or without Alt.
        for (int i = 0; i < kButtons; ++i)
          if (shown[i] && SplitMnemonic(ScriptTextToUtf8(captions[i])).key == letter) {
            // When two shown buttons share a letter, the first one wins.
            Answer(i + 1);
            break;
          }
      }
      // Key presses are reported as not consumed even when they gave an answer, unlike the mouse
      // events below.
      return false;
    }
    case TEventKind::MouseDown: {
      if (e.button != TMouseButton::Left) return true;
      TLayout l = Layout();
      // kButtons is one past the last button index, so Draw shows no button as pressed for it.
      if (CloseBoxOf(l.outer).Contains(e.x, e.y)) pressed_ = kButtons;
      for (int i = 0; i < kButtons; ++i)
        if (shown[i] && l.buttons[i].Contains(e.x, e.y)) pressed_ = focus_ = i;
      return true;
    }
    case TEventKind::MouseUp: {
      if (e.button != TMouseButton::Left) return true;
      // The press is forgotten whatever happens next. It counts only when the release lies on the
      // same button or close box, so sliding off before letting go cancels it.
      int was = pressed_;
      pressed_ = -1;
      TLayout l = Layout();
      if (was == kButtons && CloseBoxOf(l.outer).Contains(e.x, e.y)) Answer(-1);
      else if (was >= 0 && was < kButtons && l.buttons[was].Contains(e.x, e.y)) Answer(was + 1);
      return true;
    }
    default: return true;
  }
}

}  // namespace mevok
