// Graphics' process-wide state, in one record: GraphicsState() is the
// graphics library's only mutable global, made at its first use. The
// accessors of its parts (Screen(), InputEvents(), Keyboard(), Mouse(),
// Joysticks(), DrawingState(), PatternCache(), Patterns()) read it
// (graphics_state.cpp). The text code's font faces stay with it
// (text.cpp): a cache of what fontconfig and cairo made, not state.
#pragma once
#include "drawing_state.h"
#include "input_events.h"
#include "joystick.h"
#include "keyboard.h"
#include "mouse.h"
#include "patterns.h"
#include "screen.h"

namespace mevok {

// The members go in the reverse order of their destruction at exit: the
// screen's sprites go before the patterns they show, and the event path,
// which reaches the screen and the input state, first.
struct TGraphicsState {
  TPatternCache patternCache;
  TPatternList patterns;
  // Patterns of the kernel's own sheets: a page's patterns are cut back to
  // these before its usr.patterns is read (pattern_resource.cpp).
  int kernelPatternCount = 0;
  TDrawingState drawing;
  TScreen screen;
  TKeyboard keyboard;
  TMouse mouse;
  TJoysticks joysticks;
  TInputEvents inputEvents;
};

TGraphicsState& GraphicsState();

// Everything but the patterns (the kernel's business: NoteKernelPatterns
// after each boot) as at the start of the process, for a player that starts
// where another one ran.
void ResetGraphicsState();

}  // namespace mevok
