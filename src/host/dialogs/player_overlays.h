// Everything the player draws over the game and the keys that reach it: the
// script dialogs' stack, the menu, the about box, the console and the error
// screen, with the
// player's function keys (F1 help, F3 pause/resume, F5 restart the page,
// F9 console, F10 or Alt menu, F12 screenshot) and the right click that opens
// the pop-up menu in design mode. The window hands it every event first and
// draws it over each finished frame.
#pragma once
#include "platform/input_event.h"
#include "platform/key_codes.h"
#include <cairo.h>

#include "about_box.h"
#include "console_overlay.h"
#include "error_screen.h"
#include "overlay_stack.h"
#include "player_commands.h"
#include "player_menu.h"

namespace mevok {

class TPlayerOverlays : public TMenuHandler {
 public:
  TPlayerOverlays(TOverlayStack& stack, TPlayerCommands& commands);

  // The window's event filter; true: the game does not see the event.
  bool HandleEvent(const TInputEvent& event);
  void Draw(cairo_t* cr, int width, int height) { stack_.Draw(cr, width, height); }
  // The menu or the about box is open: the frame loop runs no frames.
  bool FreezesGame() const { return stack_.HasModal(); }

  void Run(TMenuCommand command) override;
  bool Checked(TMenuCommand command) const override;
  void ToggleConsole();
  bool ConsoleShown() const { return stack_.IsShown(&console); }

  TPlayerMenu menu;
  TAboutBox about;
  TConsoleOverlay console;
  TErrorScreen errors;

  // A right click moves at most this far (across plus down) to count as a click.
  static constexpr int kClickSlop = 8;

 private:
  bool HandleKey(const TInputEvent& key);
  void TrackRightButton(const TInputEvent& e);

  TOverlayStack& stack_;
  TPlayerCommands& commands_;
  bool altArmed_ = false;
  // The right-press position and whether a right press waits for its release.
  int rightX_ = 0, rightY_ = 0;
  bool rightPending_ = false;
};

}  // namespace mevok
