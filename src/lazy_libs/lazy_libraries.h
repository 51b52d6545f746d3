// The system libraries the player opens at first use (lazy_library.h).
#pragma once
#include "lazy_libs/lazy_library.h"

namespace mevok {

TLazyLibrary& Sdl2();        // window, events, joysticks, audio device, clocks
TLazyLibrary& Sdl2Image();   // PNG pictures (SDL2 reads BMP itself); optional
TLazyLibrary& Cairo();       // every picture and all drawing
TLazyLibrary& FreeType();    // the default font face, opened from its file
TLazyLibrary& Fontconfig();  // font faces a game names
TLazyLibrary& Png();         // plain PNG pictures (the others go to SDL2_image); optional
TLazyLibrary& Oniguruma();   // regular expressions

}  // namespace mevok
