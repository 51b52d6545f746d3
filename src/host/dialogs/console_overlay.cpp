/*
 * Collects console text as single lines of UTF-8 and paints the latest of them over the lower part
 * of the game area. Print and Error both go through Add, which splits the text, drops the oldest
 * lines and keeps scrollBack_ in range. Draw relies on that range to pick its lowest line, then
 * wraps and paints upwards until the area is full.
 */
#include "console_overlay.h"

#include <algorithm>

#include "draw_kit.h"
#include "runtime/sjis.h"
#include "runtime/text_encoding.h"

namespace mevok {

namespace {
constexpr double kConsoleFontPx = 11, kConsoleRow = 13;
}

void TConsoleOverlay::Add(std::string_view sjis, TConsoleLineKind kind) {
  std::string utf8 = ScriptTextToUtf8(sjis);
  size_t from = 0;
  // Runs at least once, so an empty text still adds an empty line, and "a\n" adds "a" and an empty
  // one.
  while (true) {
    size_t nl = utf8.find('\n', from);
    std::string line = utf8.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back({std::move(line), kind});
    // A view scrolled back stays on the lines it shows.
    if (scrollBack_ > 0) ++scrollBack_;
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  while (lines_.size() > kMaxLines) lines_.pop_front();
  // Dropped lines may have been the ones in view. At least one line exists here, so the result is
  // not negative.
  scrollBack_ = std::min(scrollBack_, static_cast<int>(lines_.size()) - 1);
}

void TConsoleOverlay::Print(std::string_view sjis) { Add(sjis, TConsoleLineKind::Print); }

void TConsoleOverlay::Error(std::string_view sjis, const std::vector<std::string>& traceLines) {
  Add(sjis, TConsoleLineKind::Error);
  for (const std::string& t : traceLines) Add(t, TConsoleLineKind::Trace);
}

void TConsoleOverlay::Scroll(int lines) {
  scrollBack_ = std::clamp(scrollBack_ + lines, 0, std::max(0, static_cast<int>(lines_.size()) - 1));
}

TOverlayRect TConsoleOverlay::Area() const {
  // Three fifths of the height, but at least 60: a 480 pixel area gives 288, starting at 192.
  int h = std::max(60, AreaHeight() * 3 / 5);
  return {0, AreaHeight() - h, AreaWidth(), h};
}

void TConsoleOverlay::Draw(cairo_t* cr) {
  TOverlayRect area = Area();
  cairo_set_source_rgba(cr, 0, 0, 0, 0.78);
  cairo_rectangle(cr, area.x, area.y, area.w, area.h);
  cairo_fill(cr);
  cairo_rectangle(cr, area.x, area.y, area.w, area.h);
  cairo_clip(cr);
  // From the newest line shown upwards; long lines wrap.
  double bottom = area.y + area.h - 2;
  // With 10 lines and scrollBack_ 3 this is index 6; after one more line Add has made it 4, and 11
  // - 1 - 4 is again 6.
  int last = static_cast<int>(lines_.size()) - 1 - scrollBack_;
  for (int i = last; i >= 0 && bottom > area.y; --i) {
    const TConsoleLine& line = lines_[i];
    UseFont(cr, "monospace", kConsoleFontPx, line.utf8);
    // Wrapped by adding up the characters' advances: one measurement each.
    std::vector<std::string> pieces;
    std::string piece;
    double width = 0;
    for (size_t p = 0; p < line.utf8.size();) {
      // Takes in the UTF-8 continuation bytes (10xxxxxx), so that a character is not cut in two.
      size_t len = 1;
      while (p + len < line.utf8.size() && (static_cast<unsigned char>(line.utf8[p + len]) & 0xC0) == 0x80) ++len;
      std::string ch = line.utf8.substr(p, len);
      p += len;
      double advance = TextWidth(cr, ch);
      // A character wider than the area is still placed on an empty piece, so no empty piece is
      // pushed before it.
      if (!piece.empty() && width + advance > area.w - 8) {
        pieces.push_back(piece);
        piece.clear();
        width = 0;
      }
      piece += ch;
      width += advance;
    }
    // Pushed even when empty, so that an empty line takes up a row.
    pieces.push_back(piece);
    switch (line.kind) {
      case TConsoleLineKind::Print: cairo_set_source_rgb(cr, 0.9, 0.9, 0.9); break;
      case TConsoleLineKind::Error: cairo_set_source_rgb(cr, 1.0, 0.45, 0.4); break;
      case TConsoleLineKind::Trace: cairo_set_source_rgb(cr, 0.95, 0.75, 0.45); break;
    }
    // Last piece first, because bottom moves up the screen.
    for (auto p = pieces.rbegin(); p != pieces.rend() && bottom > area.y; ++p) {
      bottom -= kConsoleRow;
      DrawTextLine(cr, area.x + 4, bottom, kConsoleRow, *p);
    }
  }
  if (scrollBack_ > 0) {
    std::string mark = "-- " + std::to_string(scrollBack_) + " --";
    cairo_set_source_rgb(cr, 0.6, 0.8, 1.0);
    UseFont(cr, "monospace", kConsoleFontPx, mark);
    DrawTextLine(cr, area.x + area.w - 8 - TextWidth(cr, mark), area.y + 2, kConsoleRow, mark);
  }
}

}  // namespace mevok
