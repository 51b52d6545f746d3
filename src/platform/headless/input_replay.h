// Replayed input (--input FILE). Each line is one event for a frame (frames
// count from 1; the player counts frame periods, paused ones included):
//   FRAME key VK down|up
//   FRAME mouse X Y move|down|up [left|right]   (window pixels; default left)
//   FRAME text STRING                            (UTF-8 text input)
// Blank lines and lines starting with '#' are skipped. Each line becomes the
// event a window would deliver, so replays take the window's path.
#pragma once
#include <string>
#include <vector>

#include "platform/input_event.h"

namespace mevok {

class TInputReplay {
 public:
  // Reads the file; bad lines are described in *problems and skipped.
  bool Load(const std::string& path, std::vector<std::string>* problems);
  bool Parse(const std::string& text, std::vector<std::string>* problems);
  // The events of every frame up to `frame` not yet taken, in file order.
  std::vector<TInputEvent> Take(long frame);
  bool Done() const { return next_ >= events_.size(); }

 private:
  struct TTimed {
    long frame;
    TInputEvent event;
  };
  std::vector<TTimed> events_;
  std::size_t next_ = 0;
};

}  // namespace mevok
