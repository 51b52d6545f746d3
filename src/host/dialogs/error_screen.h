// The error screen: the player's own error reports (compile errors, run-time
// errors, warnings) drawn over the game in a window, instead of modal boxes.
// It shows the message, where it happened (file:line:column), that source
// line with a caret under the column, and the script trace. Each distinct
// report is shown once; later ones while it is open are counted. C copies the
// text to the clipboard, Escape closes it; F9 (console) and F5 (restart the
// page) reach the player's keys as usual.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "overlay.h"
#include "overlay_stack.h"

namespace mevok {

// One report, in UTF-8.
struct TErrorReport {
  std::string message;
  std::string location;    // "file:line:column"; empty when the place is not known
  std::string sourceLine;  // the line at that place, tabs as spaces
  int column = 0;          // the caret's column in sourceLine, from 1; 0: no caret
  std::vector<std::string> trace;  // "  at Class (file:line:column)", innermost first

  // The report as plain text, the way it is copied.
  std::string PlainText() const;
};

class TErrorScreen : public TOverlay {
 public:
  explicit TErrorScreen(TOverlayStack& stack) : stack_(stack) {}

  // Shows the report unless the same one was shown before; while a report is
  // open, another is only counted. False when it was not shown.
  bool Report(const TErrorReport& report);
  // Closes the screen and forgets which reports were shown (the page starts
  // again, so its errors are news again).
  void Forget();

  const TErrorReport& Shown() const { return shown_; }
  int MoreCount() const { return more_; }

  // Captions (UTF-8).
  std::string keysCaption = "C: copy the text    F9: console    F5: restart the page    Esc: close";
  std::string moreCaption = "more reports in the console (F9): ";

  // The panel, in game-area pixels.
  TOverlayRect Bounds() const override;
  void Draw(cairo_t* cr) override;
  bool HandleEvent(const TInputEvent& e) override;

 private:
  TOverlayStack& stack_;
  TErrorReport shown_;
  std::set<std::string> seen_;
  int more_ = 0;
};

}  // namespace mevok
