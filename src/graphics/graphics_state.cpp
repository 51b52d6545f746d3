/*
 * Builds the one graphics record on the first call of GraphicsState() and hands out references
 * into it, so all callers of an accessor share the same object.
 */
#include "graphics_state.h"

namespace mevok {

// The graphics library's one mutable global (graphics_state.h), made at its
// first use.
TGraphicsState& GraphicsState() {
  static TGraphicsState state;
  return state;
}

void ResetGraphicsState() {
  TGraphicsState& state = GraphicsState();
  // Parts are assigned in place, so references taken earlier stay valid and see the fresh values.
  state.drawing = TDrawingState();
  state.screen = TScreen();
  state.keyboard = TKeyboard();
  state.mouse = TMouse();
  state.joysticks = TJoysticks();
  state.inputEvents = TInputEvents();
}

TScreen& Screen() { return GraphicsState().screen; }
TInputEvents& InputEvents() { return GraphicsState().inputEvents; }
TKeyboard& Keyboard() { return GraphicsState().keyboard; }
TMouse& Mouse() { return GraphicsState().mouse; }
TJoysticks& Joysticks() { return GraphicsState().joysticks; }
TDrawingState& DrawingState() { return GraphicsState().drawing; }
TPatternCache& PatternCache() { return GraphicsState().patternCache; }
TPatternList& Patterns() { return GraphicsState().patterns; }

}  // namespace mevok
