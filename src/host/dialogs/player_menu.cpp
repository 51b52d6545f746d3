/*
 * Holds the player's menus and shows them either as a bar with one list dropped down or as a
 * single pop-up with the entries of all menus. OpenEntries() picks the list in use, and the
 * layout, selection, drawing and input all go through it, so both forms share one path. An entry
 * index is valid only for that list, which is why the selection is reset whenever another list
 * opens. Choose() ends the path by closing the menu and handing the command to the handler.
 */
#include "player_menu.h"

#include <algorithm>
#include <vector>

#include "draw_kit.h"
#include "runtime/sjis.h"
#include "runtime/text_encoding.h"

namespace mevok {

namespace {

// The & in a caption stands before its marked letter. The shortcut is only drawn at the right of
// the entry; the key handling here does not look at it.
TMenuEntry Item(const char* caption, TMenuCommand command, const char* shortcut = "") {
  TMenuEntry e;
  e.caption = caption;
  e.command = command;
  e.shortcut = shortcut;
  return e;
}

TMenuEntry Separator() {
  TMenuEntry e;
  e.separator = true;
  return e;
}

TMenuEntry Heading(const char* caption) {
  TMenuEntry e;
  e.caption = caption;
  e.heading = true;
  return e;
}

// Fixed, not measured: a long caption does not widen the list.
constexpr int kListWidth = 200;

}  // namespace

TPlayerMenu::TPlayerMenu(TOverlayStack& stack) : stack_(stack) {
  // Built apart from the table because it needs keepCaption, which makes Relabel() pass it over.
  TMenuEntry about = Item("&About..", TMenuCommand::About);
  about.keepCaption = true;
  menus_ = {
      {"&File", {Item("Save &Screenshot", TMenuCommand::Screenshot, "F12"), Separator(),
                 Item("E&xit", TMenuCommand::Exit)}},
      {"&Run", {Item("&Pause/Resume", TMenuCommand::PauseResume, "F3"),
                Item("R&estart Page", TMenuCommand::RestartPage, "F5")}},
      {"&Options", {Item("&Sound", TMenuCommand::Sound), Heading("&Drawing Method"),
                    Item("&A: Off-screen, Flipped", TMenuCommand::MethodA),
                    Item("&B: Off-screen, Copied", TMenuCommand::MethodB),
                    Item("&C: Straight to the Screen", TMenuCommand::MethodC), Separator(),
                    Item("Show Status &Bar", TMenuCommand::StatusBar),
                    Item("&Console", TMenuCommand::Console, "F9")}},
      {"&Help", {Item("&Help top page", TMenuCommand::Help, "F1"), about,
                 Item("&Web Page", TMenuCommand::WebPage)}},
  };
#ifdef __EMSCRIPTEN__
  // The browser's window has no status bar to show.
  for (TMenu& m : menus_)
    std::erase_if(m.entries, [](const TMenuEntry& e) { return e.command == TMenuCommand::StatusBar; });
#endif
}

// Replaces the captions in place, so a second call hands lookup the captions from the first. What
// it returns needs its own & to keep a marked letter. A pop-up already open holds copies and
// changes only when opened again.
void TPlayerMenu::Relabel(const std::function<std::string(const std::string&)>& lookup) {
  for (TMenu& m : menus_) {
    m.caption = lookup(m.caption);
    for (TMenuEntry& e : m.entries)
      if (!e.separator && !e.keepCaption) e.caption = lookup(e.caption);
  }
}

void TPlayerMenu::OpenBar() {
  popup_ = false;
  open_ = 0;
  selected_ = -1;
  // From -1 a step down tries entry 0 first, so the bar opens with its first selectable entry
  // marked. popup_ and open_ must be set before, since they decide which list is searched.
  MoveSelection(1);
  stack_.Show(this);
}

void TPlayerMenu::OpenPopup(int x, int y) {
  popup_ = true;
  // The entries are copied afresh each time; without the clear they would pile up from one opening
  // to the next.
  popupEntries_.clear();
  // The pop-up holds the bar's entries, menu after menu.
  for (const TMenu& m : menus_) {
    if (!popupEntries_.empty()) popupEntries_.push_back(Separator());
    popupEntries_.insert(popupEntries_.end(), m.entries.begin(), m.entries.end());
  }
  popupX_ = x;
  popupY_ = y;
  // Unlike the bar, the pop-up opens with nothing selected.
  selected_ = -1;
  stack_.Show(this);
}

const std::vector<TMenuEntry>& TPlayerMenu::OpenEntries() const { return popup_ ? popupEntries_ : menus_[open_].entries; }

// Adds up the widths of the titles before this one, measured without the & and in the font Draw()
// uses. An index out of range gives an empty rectangle, which contains no point.
TOverlayRect TPlayerMenu::TitleRect(int menu) const {
  cairo_t* cr = MeasureContext();
  int x = 4;
  for (int i = 0; i <= menu && i < static_cast<int>(menus_.size()); ++i) {
    std::string text = SplitMnemonic(ScriptTextToUtf8(menus_[i].caption)).text;
    UseFont(cr, DialogFontFamily(), kDialogFontPx, text);
    // The 16 is 8 pixels on each side; Draw() starts the text at the same 8.
    int w = static_cast<int>(TextWidth(cr, text)) + 16;
    if (i == menu) return {x, 0, w, kBarHeight};
    x += w;
  }
  return {};
}

TOverlayRect TPlayerMenu::ListRect() const {
  const auto& entries = OpenEntries();
  // Two pixels of padding above the entries and two below; EntryRect() starts from the same offset
  // and must use the same heights.
  int h = 4;
  for (const TMenuEntry& e : entries) h += e.separator ? kSeparatorHeight : kEntryHeight;
  int x = popup_ ? popupX_ : TitleRect(open_).x;
  int y = popup_ ? popupY_ : kBarHeight;
  // Kept inside the game area where it fits.
  x = std::max(0, std::min(x, AreaWidth() - kListWidth));
  // The upper limit is applied first and 0 last, so a list taller than the area starts at the top
  // and runs off the bottom. In an area 400 high, a list of 300 asked for at 200 moves up to 100.
  y = std::max(0, std::min(y, AreaHeight() - h));
  return {x, y, kListWidth, h};
}

TOverlayRect TPlayerMenu::EntryRect(int entry) const {
  TOverlayRect list = ListRect();
  int y = list.y + 2;
  const auto& entries = OpenEntries();
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    int h = entries[i].separator ? kSeparatorHeight : kEntryHeight;
    if (i == entry) return {list.x + 2, y, list.w - 4, h};
    y += h;
  }
  return {};
}

// Takes any index, also the -1 that EntryAt() and an empty selection give, so callers need no
// range check of their own.
bool TPlayerMenu::Selectable(int entry) const {
  const auto& entries = OpenEntries();
  return entry >= 0 && entry < static_cast<int>(entries.size()) && !entries[entry].separator &&
         !entries[entry].heading;
}

void TPlayerMenu::MoveSelection(int step) {
  int n = static_cast<int>(OpenEntries().size());
  for (int i = 0; i < n; ++i) {
    // Wraps at both ends and goes on past separators and headings. With 8 entries, up from 0 gives
    // (0 - 1 + 8) % 8 = 7. Up from no selection has its own case, as the formula would give 6 and
    // miss the last entry.
    selected_ = selected_ < 0 && step < 0 ? n - 1 : (selected_ + step + n) % n;
    if (Selectable(selected_)) return;
  }
  // Reached when a full round found nothing selectable, or when the list is empty.
  selected_ = -1;
}

void TPlayerMenu::Choose(int entry) {
  // The entry must be a selectable one; the index is not checked here. The menu is off the stack
  // before the command runs, so whatever the command shows does not find it there. Without a
  // handler the menu just closes.
  TMenuCommand command = OpenEntries()[entry].command;
  Close();
  if (handler) handler->Run(command);
}

// Finds separators and headings too, so callers ask Selectable() before they act on the result.
int TPlayerMenu::EntryAt(int x, int y) const {
  for (int i = 0; i < static_cast<int>(OpenEntries().size()); ++i)
    if (EntryRect(i).Contains(x, y)) return i;
  return -1;
}

void TPlayerMenu::Draw(cairo_t* cr) {
  if (!popup_) {
    FillRect(cr, {0, 0, AreaWidth(), kBarHeight}, 0xF0F0F0);
    FillRect(cr, {0, kBarHeight - 1, AreaWidth(), 1}, 0xA0A0A0);
    for (int i = 0; i < static_cast<int>(menus_.size()); ++i) {
      TOverlayRect r = TitleRect(i);
      if (i == open_) FillRect(cr, r, 0xCCE8FF);
      std::string text = SplitMnemonic(ScriptTextToUtf8(menus_[i].caption)).text;
      cairo_set_source_rgb(cr, 0, 0, 0);
      UseFont(cr, DialogFontFamily(), kDialogFontPx, text);
      DrawTextLine(cr, r.x + 8, r.y, r.h, text);
    }
  }
  TOverlayRect list = ListRect();
  FillRect(cr, list, 0xF2F2F2);
  StrokeRect(cr, list, 0x808080);
  const auto& entries = OpenEntries();
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    const TMenuEntry& e = entries[i];
    TOverlayRect r = EntryRect(i);
    if (e.separator) {
      FillRect(cr, {r.x + 4, r.y + r.h / 2, r.w - 8, 1}, 0xC0C0C0);
      continue;
    }
    if (i == selected_) FillRect(cr, r, 0x91C9F7);
    // Asked at every draw, so the tick follows the current state. A heading is left out because it
    // has no command of its own.
    bool checked = !e.heading && handler && handler->Checked(e.command);
    std::string text = SplitMnemonic(ScriptTextToUtf8(e.caption)).text;
    double grey = e.heading ? 0.45 : 0.0;
    cairo_set_source_rgb(cr, grey, grey, grey);
    UseFont(cr, DialogFontFamily(), kDialogFontPx, text);
    // Starts 22 pixels in, clear of the tick, which spans 6 to 15.
    DrawTextLine(cr, r.x + 22, r.y, r.h, text);
    if (!e.shortcut.empty()) {
      // Measured in the font just chosen for the caption, to end 8 pixels before the right edge.
      double w = TextWidth(cr, e.shortcut);
      DrawTextLine(cr, r.x + r.w - 8 - w, r.y, r.h, e.shortcut);
    }
    if (checked) {
      cairo_set_line_width(cr, 1.5);
      cairo_move_to(cr, r.x + 6, r.y + r.h / 2.0);
      cairo_line_to(cr, r.x + 9, r.y + r.h / 2.0 + 4);
      cairo_line_to(cr, r.x + 15, r.y + r.h / 2.0 - 4);
      cairo_stroke(cr);
    }
  }
}

bool TPlayerMenu::HandleEvent(const TInputEvent& e) {
  switch (e.kind) {
    case TEventKind::KeyUp:
      if (e.symbol == keys::kAlt && altArmed_) Close();
      altArmed_ = false;
      return true;
    case TEventKind::KeyDown: {
      int key = e.symbol;
      // A tap of Alt closes the menu: a fresh press arms it, and any other key press, or the
      // repeat of a held Alt, disarms it before the release.
      altArmed_ = key == keys::kAlt && !e.repeat;
      if (key == keys::kEscape || key == keys::kF10) {
        Close();
      } else if (key == keys::kUp) {
        MoveSelection(-1);
      } else if (key == keys::kDown) {
        MoveSelection(1);
      } else if ((key == keys::kLeft || key == keys::kRight) && !popup_) {
        int n = static_cast<int>(menus_.size());
        // Adding n - 1 is one step left without going below zero: with 4 menus, left from 0 gives
        // 3.
        open_ = (open_ + (key == keys::kLeft ? n - 1 : 1)) % n;
        selected_ = -1;
        MoveSelection(1);
      } else if (key == keys::kReturn || key == keys::kSpace) {
        if (Selectable(selected_)) Choose(selected_);
      } else if (char letter = keys::LetterOf(key)) {
        // The marked letter: an entry of the open list, else a menu of the bar.
        // A letter that marks several entries moves between them instead.
        const auto& entries = OpenEntries();
        std::vector<int> marked;
        for (int i = 0; i < static_cast<int>(entries.size()); ++i)
          if (Selectable(i) && SplitMnemonic(ScriptTextToUtf8(entries[i].caption)).key == letter)
            marked.push_back(i);
        if (marked.size() == 1) {
          Choose(marked[0]);
          return true;
        }
        if (!marked.empty()) {
          // The marked indexes are in ascending order, so this finds the next one after the
          // selection, or wraps to the first. With the built-in captions, S in the pop-up marks
          // entries 0 and 7: repeated presses select 0, 7, then 0 again.
          auto next = std::upper_bound(marked.begin(), marked.end(), selected_);
          selected_ = next == marked.end() ? marked[0] : *next;
          return true;
        }
        // Reached only when no entry of the open list has the letter, so entries win over the
        // titles of the bar.
        for (int i = 0; !popup_ && i < static_cast<int>(menus_.size()); ++i)
          if (SplitMnemonic(ScriptTextToUtf8(menus_[i].caption)).key == letter) {
            open_ = i;
            selected_ = -1;
            MoveSelection(1);
          }
      }
      return true;
    }
    case TEventKind::MouseMove: {
      int at = EntryAt(e.x, e.y);
      // Over a separator, a heading or empty space the last selection stays.
      if (Selectable(at)) selected_ = at;
      return true;
    }
    case TEventKind::MouseDown: {
      for (int i = 0; !popup_ && i < static_cast<int>(menus_.size()); ++i)
        if (TitleRect(i).Contains(e.x, e.y)) {
          // Returns before the test for a press outside, which leaves the list open when the
          // button is released on the title.
          open_ = i;
          selected_ = -1;
          return true;
        }
      // A press outside the menu closes it without a command.
      if (!ListRect().Contains(e.x, e.y) && e.y >= (popup_ ? 0 : kBarHeight)) Close();
      return true;
    }
    case TEventKind::MouseUp: {
      int at = EntryAt(e.x, e.y);
      // The press need not have been on the same entry, so one can press a title, drag down and
      // let go on a command.
      if (Selectable(at)) Choose(at);
      return true;
    }
    // Everything else is consumed too, so a wheel turn routed to the menu does not reach the game.
    default: return true;
  }
}

}  // namespace mevok
