#include "player_overlays.h"

#include <cstdlib>

namespace mevok {

TPlayerOverlays::TPlayerOverlays(TOverlayStack& stack, TPlayerCommands& commands)
    : menu(stack), about(stack), errors(stack), stack_(stack), commands_(commands) {
  menu.onCommand = [this](TMenuCommand c) { Run(c); };
  menu.isChecked = [this](TMenuCommand c) { return Checked(c); };
}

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
  if (commands_.StartingUp()) return;
  switch (command) {
    case TMenuCommand::Screenshot: commands_.SaveScreenshot(); break;
    case TMenuCommand::Exit: commands_.Exit(); break;
    case TMenuCommand::PauseResume:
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

bool TPlayerOverlays::HandleKey(const SDL_KeyboardEvent& key) {
  SDL_Keycode sym = key.keysym.sym;
  bool isAlt = sym == SDLK_LALT || sym == SDLK_RALT;
  if (key.type == SDL_KEYUP) {
    // Alt pressed and released on its own opens the menu.
    if (isAlt && altArmed_) {
      altArmed_ = false;
      if (!commands_.StartingUp() && !stack_.HasModal()) menu.OpenBar();
    }
    return false;
  }
  altArmed_ = isAlt && !key.repeat && !(key.keysym.mod & (KMOD_CTRL | KMOD_SHIFT | KMOD_GUI));
  if (key.repeat) return sym == SDLK_F1 || sym == SDLK_F3 || sym == SDLK_F5 || sym == SDLK_F9 || sym == SDLK_F10 || sym == SDLK_F12;
  switch (sym) {
    case SDLK_F1: Run(TMenuCommand::Help); return true;
    case SDLK_F3: Run(TMenuCommand::PauseResume); return true;
    case SDLK_F5: Run(TMenuCommand::RestartPage); return true;
    case SDLK_F9: Run(TMenuCommand::Console); return true;
    case SDLK_F10:
      if (!commands_.StartingUp()) menu.OpenBar();
      return true;
    case SDLK_F12: Run(TMenuCommand::Screenshot); return true;
    case SDLK_PAGEUP:
    case SDLK_PAGEDOWN:
      if (!ConsoleShown()) return false;
      console.Scroll(sym == SDLK_PAGEUP ? 10 : -10);
      return true;
    default: return false;
  }
}

void TPlayerOverlays::TrackRightButton(const SDL_Event& e) {
  int x, y;
  if (e.type == SDL_MOUSEMOTION) {
    x = e.motion.x;
    y = e.motion.y;
  } else {
    x = e.button.x;
    y = e.button.y;
  }
  if (stack_.windowToGame) stack_.windowToGame(&x, &y);
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_RIGHT) {
        rightX_ = x;
        rightY_ = y;
        rightPending_ = true;
      }
      break;
    case SDL_MOUSEMOTION:
      // A drag moves the press far away, so its release is no click.
      if (e.motion.state == 0) {
        rightX_ = x;
        rightY_ = y;
        rightPending_ = false;
      } else {
        rightX_ = rightY_ = -10;
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_RIGHT) break;
      if (commands_.DesignMode() && !commands_.StartingUp() &&
          (!rightPending_ || std::abs(x - rightX_) + std::abs(y - rightY_) <= kClickSlop))
        menu.OpenPopup(x, y);
      rightPending_ = false;
      break;
    default: break;
  }
}

bool TPlayerOverlays::HandleEvent(const SDL_Event& event) {
  bool modalBefore = stack_.HasModal();
  if (stack_.HandleEvent(event)) return true;
  // Keys a modal overlay did not consume (its releases) still go to the game.
  if (modalBefore) return false;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: return HandleKey(event.key);
    case SDL_MOUSEWHEEL:
      if (!ConsoleShown()) return false;
      console.Scroll(event.wheel.y * 3);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
      // The game still gets the pointer; the menu opens beside its own handling.
      TrackRightButton(event);
      return false;
    default: return false;
  }
}

}  // namespace mevok
