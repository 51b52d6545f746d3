#include "graphics_state.h"

#include "drawing_state.h"
#include "input_events.h"
#include "joystick.h"
#include "keyboard.h"
#include "mouse.h"
#include "screen.h"

namespace mevok {

void ResetGraphicsState() {
  Screen() = TScreen();
  InputEvents() = TInputEvents();
  Keyboard() = TKeyboard();
  Mouse() = TMouse();
  Joysticks() = TJoysticks();
  DrawingState() = TDrawingState();
}

}  // namespace mevok
