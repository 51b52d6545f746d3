/*
 * Draws a report as a panel over the game, and decides which reports get that panel. Report()
 * filters each incoming report through the set of seen ones, then either counts it or copies it
 * into shown_ and puts the screen on the stack. Draw() reads only that copy and lays it out from
 * top to bottom with a running y, so an earlier part that takes more room leaves less for the
 * trace. HandleEvent() closes the panel or copies its text, and lets the other keys through.
 */
#include "error_screen.h"

#include <algorithm>

#include "draw_kit.h"

namespace mevok {

namespace {

constexpr int kMargin = 16, kPad = 12;
constexpr double kMessagePx = 14, kTextPx = 12, kSmallPx = 11;
constexpr const char* kCodeFamily = "monospace";

void SetColor(cairo_t* cr, unsigned rgb) {
  // Takes 0xRRGGBB and scales each byte to 0..1: 0xFF5A5A gives 1.0, 0.353, 0.353.
  cairo_set_source_rgb(cr, (rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// Byte length of the first `chars` UTF-8 characters of the text.
std::size_t BytesOfChars(const std::string& utf8, int chars) {
  std::size_t i = 0;
  for (int n = 0; n < chars && i < utf8.size(); ++n) {
    // The first byte is taken whatever it is, so a stray continuation byte cannot stall the loop;
    // then the 10xxxxxx bytes that belong to it follow.
    ++i;
    while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

}  // namespace

std::string TErrorReport::PlainText() const {
  std::string text = message + "\n";
  if (!location.empty()) text += location + "\n";
  if (!sourceLine.empty()) {
    text += sourceLine + "\n";
    // Column 5 gives four spaces and then the caret, which puts it under the fifth character in a
    // fixed-width font.
    if (column > 0) text += std::string(static_cast<std::size_t>(column - 1), ' ') + "^\n";
  }
  for (const std::string& line : trace) text += line + "\n";
  return text;
}

bool TErrorScreen::Report(const TErrorReport& report) {
  // A game that words each warning anew would fill the memory of what was seen.
  constexpr std::size_t kRemembered = 1000;
  // The whole set goes at once, so a report seen earlier can open the screen again after this.
  if (seen_.size() >= kRemembered) seen_.clear();
  // The key is stored before the Visible() test, so a report that was only counted is not shown
  // later either. The same message at another location is a different report.
  if (!seen_.insert(report.message + "\n" + report.location).second) return false;
  if (Visible()) {
    ++more_;
    return false;
  }
  shown_ = report;
  more_ = 0;
  stack_.Show(this);
  return true;
}

void TErrorScreen::Forget() {
  seen_.clear();
  more_ = 0;
  if (Visible()) stack_.Hide(this);
}

TOverlayRect TErrorScreen::Bounds() const {
  // An area of 560 x 400 gives a panel of 528 x 368; the lower limit of 1 keeps the size positive
  // in a tiny area.
  return {kMargin, kMargin, std::max(AreaWidth() - 2 * kMargin, 1), std::max(AreaHeight() - 2 * kMargin, 1)};
}

void TErrorScreen::Draw(cairo_t* cr) {
  const TOverlayRect b = Bounds();
  FillRect(cr, b, 0x26303D);
  StrokeRect(cr, b, 0xD04848, 2);
  cairo_save(cr);
  // Clips inside the 2-pixel frame, because the location and the source line are not wrapped and
  // could run over it.
  cairo_rectangle(cr, b.x + 2, b.y + 2, b.w - 4, b.h - 4);
  cairo_clip(cr);
  const double left = b.x + kPad, width = b.w - 2 * kPad;
  const double bottom = b.y + b.h - kPad - 16;  // above the keys line
  double y = b.y + kPad;

  // The message, wrapped.
  SetColor(cr, 0xFFFFFF);
  UseFont(cr, DialogFontFamily(), kMessagePx, shown_.message);
  for (const std::string& line : WrapText(cr, shown_.message, width)) {
    if (y + 18 > bottom) break;
    DrawTextLine(cr, left, y, 18, line);
    y += 18;
  }
  y += 6;
  if (!shown_.location.empty()) {
    SetColor(cr, 0x8CC8FF);
    UseFont(cr, kCodeFamily, kTextPx, shown_.location);
    DrawTextLine(cr, left, y, 16, shown_.location);
    y += 20;
  }

  // The source line in its own band, the caret under the column; a long line
  // is shown from a little before the column.
  if (!shown_.sourceLine.empty()) {
    UseFont(cr, kCodeFamily, kTextPx, shown_.sourceLine);
    std::string line = shown_.sourceLine;
    int column = shown_.column;
    const double room = width - 16;
    // Cuts eight characters at a time off the left until the text before the caret fills at most
    // 60% of the room. The column drops by the same eight, so the caret stays with its character.
    // With 488 pixels of room and 7 per character, column 60 goes to 52, 44 and 36, where 245
    // pixels are under the limit of 292.8.
    while (column > 1 && TextWidth(cr, line.substr(0, BytesOfChars(line, column - 1))) > room * 0.6) {
      std::size_t drop = BytesOfChars(line, 8);
      line = line.substr(drop);
      column -= 8;
      if (column < 1) column = 1;
    }
    FillRect(cr, {static_cast<int>(left), static_cast<int>(y), static_cast<int>(width), 36}, 0x1A2029);
    SetColor(cr, 0xE6E6E6);
    DrawTextLine(cr, left + 8, y + 2, 16, line);
    if (column > 0) {
      // A solid caret under the middle of the column's character.
      double x0 = left + 8 + TextWidth(cr, line.substr(0, BytesOfChars(line, column - 1)));
      double x1 = left + 8 + TextWidth(cr, line.substr(0, BytesOfChars(line, column)));
      // Past the end of the line both edges are equal, so the caret gets a small fixed offset
      // instead.
      double mid = x1 > x0 ? (x0 + x1) / 2 : x0 + 3;
      SetColor(cr, 0xFF5A5A);
      cairo_move_to(cr, mid, y + 20);
      cairo_line_to(cr, mid + 5, y + 30);
      cairo_line_to(cr, mid - 5, y + 30);
      cairo_close_path(cr);
      cairo_fill(cr);
    }
    y += 44;
  }

  // The trace, wrapped, as far as there is room.
  SetColor(cr, 0xB4BCC8);
  // The break below leaves only the loop over the wrapped lines; this flag ends the one over the
  // trace.
  bool full = false;
  for (std::size_t i = 0; i < shown_.trace.size() && !full; ++i) {
    UseFont(cr, DialogFontFamily(), kSmallPx, shown_.trace[i]);
    // Wrapped 16 pixels narrower because the continuation lines are indented by that much.
    std::vector<std::string> lines = WrapText(cr, shown_.trace[i], width - 16);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (y + 15 > bottom) {
        DrawTextLine(cr, left, y - 15, 15, "  ...");
        full = true;
        break;
      }
      DrawTextLine(cr, left + (k > 0 ? 16 : 0), y, 15, lines[k]);
      y += 15;
    }
  }
  if (more_ > 0 && y + 15 <= bottom) {
    std::string more = moreCaption + std::to_string(more_);
    SetColor(cr, 0xFFC864);
    UseFont(cr, DialogFontFamily(), kSmallPx, more);
    DrawTextLine(cr, left, y + 4, 15, more);
  }

  SetColor(cr, 0x8A94A3);
  UseFont(cr, DialogFontFamily(), kSmallPx, keysCaption);
  DrawTextLine(cr, left, b.y + b.h - kPad - 14, 15, keysCaption);
  cairo_restore(cr);
}

bool TErrorScreen::HandleEvent(const TInputEvent& e) {
  switch (e.kind) {
    case TEventKind::KeyDown:
      if (e.symbol == keys::kEscape) {
        // A held Escape is consumed but does not close the panel; that takes a fresh press.
        if (!e.repeat) Close();
        return true;
      }
      if (e.symbol == keys::Letter('c') && !(e.modifiers & (kModAlt | kModGui))) {
        // Without a window nothing is copied, yet the key still counts as consumed.
        if (!e.repeat && stack_.window) stack_.window->SetClipboardText(shown_.PlainText());
        return true;
      }
      // The player's keys (F5, F9, ...) and the game's go on.
      return false;
    case TEventKind::MouseDown:
    case TEventKind::MouseUp:
    case TEventKind::MouseMove:
    case TEventKind::Wheel: return true;
    default: return false;
  }
}

}  // namespace mevok
