/*
 * Sends each error text either to a modal box or to standard error, and counts both outcomes.
 */
#include "message_box.h"

#include <cstdio>

namespace mevok {

TMessageBoxes& MessageBoxes() {
  static TMessageBoxes boxes;
  return boxes;
}

void TMessageBoxes::Show(const std::string& utf8) {
  int64_t now = clock ? clock() : static_cast<int64_t>(SDL_GetTicks64());
  bool repeat = utf8 == lastText_ && now - lastTime_ < 1000;
  // A report arriving while a box is open leaves the remembered text alone, so repeats are still
  // compared with the box's own text.
  if (!open_) {
    lastText_ = utf8;
    lastTime_ = now;
  }
  if (open_ || repeat || (!window && !show)) {
    ++toConsole;
    std::fprintf(stderr, "mevok: %s\n", utf8.c_str());
    return;
  }
  open_ = true;
  ++shown;
  if (show)
    show(utf8);
  else
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Mevok System", utf8.c_str(), window);
  open_ = false;
  // The box's own time does not count: the second is from its closing.
  lastTime_ = clock ? clock() : static_cast<int64_t>(SDL_GetTicks64());
}

}  // namespace mevok
