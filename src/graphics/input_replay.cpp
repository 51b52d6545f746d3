/*
 * Turns a text script into SDL events ordered by frame and hands them out as the frames pass. Load
 * reads the file and leaves the rest to Parse, which gives each line that is neither blank nor a #
 * comment to ParseLine. A bad line adds a message and parsing goes on, so the good lines are kept
 * even when the result is false. Take moves next_ through the sorted events and delivers each
 * once, so parsing belongs before the first Take.
 */
#include "input_replay.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "input_events.h"
#include "keyboard.h"

namespace mevok {

namespace {

// The key code a US keyboard gives the scancode, which the window's events
// carry beside it (the player's keys and the dialogs read it). SDL's own table
// is filled only once its video part runs.
SDL_Keycode KeycodeOf(SDL_Scancode sc) {
  // Letters and the digits 1 to 9 run in the same order in both numberings, so the offset carries
  // over: C is A + 2 and gives SDLK_a + 2. Zero follows 9 as a scancode but precedes 1 as a key
  // code, hence its own case.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return SDLK_a + (sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return SDLK_1 + (sc - SDL_SCANCODE_1);
  switch (sc) {
    case SDL_SCANCODE_0: return SDLK_0;
    case SDL_SCANCODE_RETURN: return SDLK_RETURN;
    case SDL_SCANCODE_ESCAPE: return SDLK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return SDLK_BACKSPACE;
    case SDL_SCANCODE_TAB: return SDLK_TAB;
    case SDL_SCANCODE_SPACE: return SDLK_SPACE;
    case SDL_SCANCODE_DELETE: return SDLK_DELETE;
    default: return SDL_SCANCODE_TO_KEYCODE(sc);
  }
}

bool ParseLine(const std::string& line, long* frame, SDL_Event* e, std::string* why) {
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
  // Clears the whole union, so fields not set below are 0 and copied text ends in a zero byte.
  std::memset(e, 0, sizeof *e);
  if (kind == "key") {
    int vk;
    std::string state, extra;
    // Reading extra must fail: a further word, as in "5 key 65 down x", makes the line an error.
    if (!(in >> vk >> state) || vk < 0 || vk > 255 || (state != "down" && state != "up") || (in >> extra)) {
      *why = "expected: FRAME key VK down|up (VK 0-255)";
      return false;
    }
    e->type = state == "down" ? SDL_KEYDOWN : SDL_KEYUP;
    e->key.state = state == "down" ? SDL_PRESSED : SDL_RELEASED;
    e->key.keysym.scancode = ScancodeOf(vk);
    e->key.keysym.sym = KeycodeOf(e->key.keysym.scancode);
    // The window id marks the event for TInputEvents::Handle, which then takes the virtual-key
    // code from sym.
    if (e->key.keysym.scancode == SDL_SCANCODE_UNKNOWN) {
      e->key.windowID = kReplayWindowId;
      e->key.keysym.sym = vk;
    }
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
    // If the line ends after the action, the read fails without changing button, which stays
    // "left"; the read of extra then fails too, as it should.
    if ((button != "left" && button != "right") || (in >> extra)) {
      *why = "the mouse button is left or right";
      return false;
    }
    if (action == "move") {
      e->type = SDL_MOUSEMOTION;
      e->motion.x = x;
      e->motion.y = y;
    } else {
      e->type = action == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e->button.button = button == "left" ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
      e->button.state = action == "down" ? SDL_PRESSED : SDL_RELEASED;
      e->button.clicks = 1;
      e->button.x = x;
      e->button.y = y;
    }
    return true;
  }
  if (kind == "text") {
    std::string text;
    std::getline(in >> std::ws, text);
    // One byte of the array is kept for the closing zero. Spaces before the text are skipped,
    // those within or after it are kept.
    if (text.empty() || text.size() >= sizeof e->text.text) {
      *why = "the text is 1 to 31 bytes";
      return false;
    }
    e->type = SDL_TEXTINPUT;
    std::memcpy(e->text.text, text.data(), text.size());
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
    // Skipped lines count too, so the number in a message matches the file.
    ++number;
    // Lines are split at the newline alone, so a Windows line end leaves a carriage return that
    // would become part of a text event.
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
  // The stable sort keeps events of one frame in file order, so a down written before its up stays
  // before it.
  std::stable_sort(events_.begin(), events_.end(), [](const TTimed& a, const TTimed& b) { return a.frame < b.frame; });
  return ok;
}

// Events of frames that were passed over are still delivered: with events at 5 and 7, Take(6)
// returns the first and Take(8) the second.
std::vector<SDL_Event> TInputReplay::Take(long frame) {
  std::vector<SDL_Event> due;
  while (next_ < events_.size() && events_[next_].frame <= frame) due.push_back(events_[next_++].event);
  return due;
}

}  // namespace mevok
