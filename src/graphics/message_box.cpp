#include "message_box.h"

#include <chrono>
#include <cstdio>

namespace mevok {

TMessageBoxes& MessageBoxes() {
  static TMessageBoxes boxes;
  return boxes;
}

int64_t TMessageBoxes::Now() const {
  if (clock) return clock();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TMessageBoxes::Show(const std::string& utf8) {
  int64_t now = Now();
  bool repeat = utf8 == lastText_ && now - lastTime_ < 1000;
  if (!open_) {
    lastText_ = utf8;
    lastTime_ = now;
  }
  if (open_ || repeat || !show) {
    ++toConsole;
    std::fprintf(stderr, "mevok: %s\n", utf8.c_str());
    return;
  }
  open_ = true;
  ++shown;
  show(utf8);
  open_ = false;
  // The box's own time does not count: the second is from its closing.
  lastTime_ = Now();
}

}  // namespace mevok
