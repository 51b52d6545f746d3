// The console overlay (F9): the game's console prints and the error reports
// with their traces, kept while the player runs, for authors who started the
// player without a terminal. It covers the lower part of the game area, lets
// the pointer through to the game and scrolls with the wheel and Page Up /
// Page Down.
#pragma once
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "overlay.h"

namespace mevok {

enum class TConsoleLineKind { Print, Error, Trace };

struct TConsoleLine {
  std::string utf8;
  TConsoleLineKind kind;
};

class TConsoleOverlay : public TOverlay {
 public:
  // The oldest lines go once there are more than this.
  static constexpr size_t kMaxLines = 5000;

  // The project's text (Shift-JIS or UTF-8), as the reporter receives it; line
  // breaks split it.
  void Print(std::string_view sjis);
  void Error(std::string_view sjis, const std::vector<std::string>& traceLines);

  const std::deque<TConsoleLine>& Lines() const { return lines_; }
  // Lines scrolled back from the newest.
  void Scroll(int lines);
  int ScrollBack() const { return scrollBack_; }

  void Draw(cairo_t* cr) override;
  TOverlayRect Bounds() const override { return {}; }
  bool HandleEvent(const SDL_Event&) override { return false; }
  bool TakesFocus() const override { return false; }

  TOverlayRect Area() const;

 private:
  void Add(std::string_view sjis, TConsoleLineKind kind);
  std::deque<TConsoleLine> lines_;
  int scrollBack_ = 0;
};

}  // namespace mevok
