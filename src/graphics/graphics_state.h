// Graphics' state as a whole: the screen, the input devices, the drawing
// state. A player that starts in a process where another one ran first
// starts from it as the first one did.
#pragma once

namespace mevok {

// The screen (game area, sprites, flags), the key, mouse and joystick state,
// the event path and the drawing state, all as at the start of the process.
// Patterns are the kernel's business (NoteKernelPatterns after each boot).
void ResetGraphicsState();

}  // namespace mevok
