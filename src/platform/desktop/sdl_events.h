// The desktop backend's input: SDL events made into the player's own events.
#pragma once
#include <SDL.h>

#include "platform/input_event.h"

namespace mevok {

// The player's key code of a physical key, 0 when it has none.
int KeyCodeOfScancode(SDL_Scancode scancode);
// The player's key code of the key the layout gives (SDL's key code); keys
// the table does not name take the code of their physical key.
int KeyCodeOfSymbol(SDL_Keycode symbol, SDL_Scancode scancode);

// The player's event for an SDL event; false for an event the player does
// not read (those are dropped).
bool ToInputEvent(const SDL_Event& e, TInputEvent* out);

}  // namespace mevok
