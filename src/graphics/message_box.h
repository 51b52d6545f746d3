// Error reports as message boxes while a window exists: one at a time, and a
// text repeated within a second goes to the console only, so a runaway error
// never stacks modal boxes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace mevok {

class TMessageBoxes {
 public:
  // Shows the UTF-8 text, or writes it to standard error when it repeats, a
  // box is already open, or there is no window.
  void Show(const std::string& utf8);

  // Milliseconds (the player's clock).
  std::function<int64_t()> clock;
  // How a box is shown (the window's message box). Empty: there is no window.
  std::function<void(const std::string& utf8)> show;
  int shown = 0, toConsole = 0;

 private:
  int64_t Now() const;
  bool open_ = false;
  std::string lastText_;
  int64_t lastTime_ = -1000000;
};

TMessageBoxes& MessageBoxes();

}  // namespace mevok
