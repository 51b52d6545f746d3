/*
 * Passes each input event to the overlay stack first, then hands what the stack leaves to the
 * function keys, the console's scrolling or the right-click tracking. The function keys and the
 * menu meet in Run, so both obey the same start-up rule before a command reaches the player. The
 * Alt state and the right-press state carry over from one event to the next, so events have to
 * come in the order they happened.
 */
#include "player_overlays.h"

#include <cstdlib>

namespace mevok {

TPlayerOverlays::TPlayerOverlays(TOverlayStack& stack, TPlayerCommands& commands)
    : menu(stack), about(stack), errors(stack), stack_(stack), commands_(commands) {
  menu.handler = this;
}

// The numbers 1 to 3 are the ones Run passes to SetDrawingMethod, so the two switches must change
// together.
bool TPlayerOverlays::Checked(TMenuCommand command) const {
  switch (command) {
    case TMenuCommand::Sound: return commands_.SoundOn();
    case TMenuCommand::MethodA: return commands_.DrawingMethod() == 1;
    case TMenuCommand::MethodB: return commands_.DrawingMethod() == 2;
    case TMenuCommand::MethodC: return commands_.DrawingMethod() == 3;
    case TMenuCommand::StatusBar: return commands_.StatusBarShown();
    case TMenuCommand::Console: return ConsoleShown();
    default: return false;
  }
}

void TPlayerOverlays::ToggleConsole() {
  if (ConsoleShown())
    stack_.Hide(&console);
  else
    stack_.Show(&console);
}

void TPlayerOverlays::Run(TMenuCommand command) {
  // The console only shows what happened; everything else waits for start-up.
  if (command == TMenuCommand::Console) return ToggleConsole();
  // A command chosen during start-up is dropped, not kept for later.
  if (commands_.StartingUp()) return;
  switch (command) {
    case TMenuCommand::Screenshot: commands_.SaveScreenshot(); break;
    case TMenuCommand::Exit: commands_.Exit(); break;
    case TMenuCommand::PauseResume:
      // In design mode the command does nothing, yet HandleKey still keeps F3 from the game.
      if (!commands_.DesignMode()) commands_.TogglePause();
      break;
    case TMenuCommand::RestartPage:
      // The page starts again: what it reports now is news.
      errors.Forget();
      commands_.RestartPage();
      break;
    case TMenuCommand::Sound: commands_.ToggleSound(); break;
    case TMenuCommand::MethodA: commands_.SetDrawingMethod(1); break;
    case TMenuCommand::MethodB: commands_.SetDrawingMethod(2); break;
    case TMenuCommand::MethodC: commands_.SetDrawingMethod(3); break;
    case TMenuCommand::StatusBar: commands_.ToggleStatusBar(); break;
    case TMenuCommand::Help: commands_.OpenHelp(); break;
    case TMenuCommand::About: about.Open(commands_.About()); break;
    case TMenuCommand::WebPage: commands_.OpenWebPage(); break;
    default: break;
  }
}

bool TPlayerOverlays::HandleKey(const TInputEvent& key) {
  int sym = key.symbol;
  bool isAlt = sym == keys::kAlt;
  if (key.kind == TEventKind::KeyUp) {
    // Alt pressed and released on its own opens the menu.
    if (isAlt && altArmed_) {
      altArmed_ = false;
      if (!commands_.StartingUp() && !stack_.HasModal()) menu.OpenBar();
    }
    return false;
  }
  // Another key press clears the flag, so Alt used in a combination opens no menu on its release.
  // A repeat of Alt itself clears it too.
  altArmed_ = isAlt && !key.repeat && !(key.modifiers & (kModCtrl | kModShift | kModGui));
  // A held function key acts once: its repeats are kept from the game but run nothing, or F3 would
  // flip the pause over and over.
  if (key.repeat)
    return sym == keys::kF1 || sym == keys::kF3 || sym == keys::kF5 || sym == keys::kF9 || sym == keys::kF10 ||
           sym == keys::kF12;
  switch (sym) {
    case keys::kF1: Run(TMenuCommand::Help); return true;
    case keys::kF3: Run(TMenuCommand::PauseResume); return true;
    case keys::kF5: Run(TMenuCommand::RestartPage); return true;
    case keys::kF9: Run(TMenuCommand::Console); return true;
    case keys::kF10:
      if (!commands_.StartingUp()) menu.OpenBar();
      return true;
    case keys::kF12: Run(TMenuCommand::Screenshot); return true;
    case keys::kPageUp:
    case keys::kPageDown:
      if (!ConsoleShown()) return false;
      console.Scroll(sym == keys::kPageUp ? 10 : -10);
      return true;
    default: return false;
  }
}

// Positions are compared in game coordinates, the same ones the pop-up is opened at.
void TPlayerOverlays::TrackRightButton(const TInputEvent& e) {
  int x = e.x, y = e.y;
  if (stack_.window) stack_.window->WindowToGame(&x, &y);
  switch (e.kind) {
    case TEventKind::MouseDown:
      if (e.button == TMouseButton::Right) {
        rightX_ = x;
        rightY_ = y;
        rightPending_ = true;
      }
      break;
    case TEventKind::MouseMove:
      // A drag moves the press far away, so its release is no click.
      if (e.held == 0) {
        rightX_ = x;
        rightY_ = y;
        rightPending_ = false;
      } else {
        // From (-10, -10) a release at (0, 0) is already 20 away, which is more than kClickSlop.
        rightX_ = rightY_ = -10;
      }
      break;
    case TEventKind::MouseUp:
      if (e.button != TMouseButton::Right) break;
      // A release without a pending press skips the distance test. Otherwise 5 across and 3 down
      // still pass, 5 and 4 do not.
      if (commands_.DesignMode() && !commands_.StartingUp() &&
          (!rightPending_ || std::abs(x - rightX_) + std::abs(y - rightY_) <= kClickSlop))
        menu.OpenPopup(x, y);
      rightPending_ = false;
      break;
    default: break;
  }
}

bool TPlayerOverlays::HandleEvent(const TInputEvent& event) {
  // Read before the stack gets the event, because that event may close the modal overlay. Asked
  // afterwards, the key that closed it could act a second time as a function key.
  bool modalBefore = stack_.HasModal();
  if (stack_.HandleEvent(event)) return true;
  // Keys a modal overlay did not consume (its releases) still go to the game.
  if (modalBefore) return false;
  switch (event.kind) {
    case TEventKind::KeyDown:
    case TEventKind::KeyUp: return HandleKey(event);
    case TEventKind::Wheel:
      if (!ConsoleShown()) return false;
      console.Scroll(event.wheelY * 3);
      return true;
    case TEventKind::MouseDown:
    case TEventKind::MouseUp:
    case TEventKind::MouseMove:
      // The game still gets the pointer; the menu opens beside its own handling.
      TrackRightButton(event);
      return false;
    default: return false;
  }
}

}  // namespace mevok
