/*
 * Turns replay text into timed input events and hands them out as frames pass. Load passes a whole
 * file to Parse, which runs each line that is neither blank nor a comment through ParseLine,
 * collects the good ones and sorts them by frame. Take then moves the cursor next_ through that
 * sorted list, so parsing must be finished before the first Take.
 */
#include "input_replay.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace mevok {

namespace {

// As much text as one event of the window carries.
constexpr std::size_t kMaxReplayText = 31;

bool ParseLine(const std::string& line, long* frame, TInputEvent* e, std::string* why) {
  std::istringstream in(line);
  std::string kind;
  if (!(in >> *frame) || *frame < 1) {
    *why = "a frame number from 1 comes first";
    return false;
  }
  if (!(in >> kind)) {
    *why = "key, mouse or text must follow the frame";
    return false;
  }
  *e = TInputEvent{};
  if (kind == "key") {
    int vk;
    std::string state, extra;
    // The last read has to fail: a word left over, as in "5 key 65 down x", rejects the line.
    if (!(in >> vk >> state) || vk < 0 || vk > 255 || (state != "down" && state != "up") || (in >> extra)) {
      *why = "expected: FRAME key VK down|up (VK 0-255)";
      return false;
    }
    // A replayed key is the same key on every layout.
    e->kind = state == "down" ? TEventKind::KeyDown : TEventKind::KeyUp;
    e->key = vk;
    e->symbol = vk;
    return true;
  }
  if (kind == "mouse") {
    int x, y;
    std::string action, button = "left", extra;
    if (!(in >> x >> y >> action) || (action != "move" && action != "down" && action != "up")) {
      *why = "expected: FRAME mouse X Y move|down|up [left|right]";
      return false;
    }
    in >> button;
    // Without a button word the read above fails and leaves "left" in place; a further word is
    // refused.
    if ((button != "left" && button != "right") || (in >> extra)) {
      *why = "the mouse button is left or right";
      return false;
    }
    e->x = x;
    e->y = y;
    if (action == "move") {
      e->kind = TEventKind::MouseMove;
    } else {
      e->kind = action == "down" ? TEventKind::MouseDown : TEventKind::MouseUp;
      e->button = button == "left" ? TMouseButton::Left : TMouseButton::Right;
    }
    return true;
  }
  if (kind == "text") {
    std::string text;
    // Takes the rest of the line, so inner and trailing spaces belong to the text.
    std::getline(in >> std::ws, text);
    if (text.empty() || text.size() > kMaxReplayText) {
      *why = "the text is 1 to 31 bytes";
      return false;
    }
    e->kind = TEventKind::Text;
    e->text = text;
    return true;
  }
  *why = "unknown event '" + kind + "' (key, mouse or text)";
  return false;
}

}  // namespace

bool TInputReplay::Load(const std::string& path, std::vector<std::string>* problems) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problems->push_back(path + ": cannot be read");
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), problems);
}

bool TInputReplay::Parse(const std::string& text, std::vector<std::string>* problems) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  bool ok = true;
  while (std::getline(lines, line)) {
    ++number;
    // Load reads in binary, so a CRLF ending leaves a '\r' that would otherwise become part of a
    // text event.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    TTimed t;
    std::string why;
    if (ParseLine(line, &t.frame, &t.event, &why)) {
      events_.push_back(t);
    } else {
      problems->push_back("line " + std::to_string(number) + ": " + why);
      ok = false;
    }
  }
  // Stable, so a key's down and up on the same frame keep their file order.
  std::stable_sort(events_.begin(), events_.end(), [](const TTimed& a, const TTimed& b) { return a.frame < b.frame; });
  return ok;
}

// With events at frames 2, 5 and 5, Take(4) gives the first and Take(5) the other two.
std::vector<TInputEvent> TInputReplay::Take(long frame) {
  std::vector<TInputEvent> due;
  while (next_ < events_.size() && events_[next_].frame <= frame) due.push_back(events_[next_++].event);
  return due;
}

}  // namespace mevok
