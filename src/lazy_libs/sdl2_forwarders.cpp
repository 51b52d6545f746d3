// The SDL2 functions the player calls (window, events, joysticks, the audio
// device, clipboard, clocks, BMP files), opened at the first call.
#include <SDL.h>

#include <cstdarg>
#include <cstdio>

#include "lazy_libs/lazy_library.h"
#include "lazy_libs/lazy_libraries.h"

using mevok::Sdl2;

extern "C" {
// Each entry gives the library, the return type, the function's name, its parameters and the same
// parameters again as call arguments, so the last two lists must agree in number and order. The
// names have C linkage and SDL.h declares them too, so an entry whose types differ from the
// header's is a compile error. Some calls reach this list through SDL's macros:
// SDL_GameControllerAddMappingsFromFile in the desktop platform expands to SDL_RWFromFile and
// SDL_GameControllerAddMappingsFromRW, and SDL_BlitSurface is SDL_UpperBlit. An entry whose name
// no caller spells out may therefore still be needed.
MEVOK_FORWARD(Sdl2, void, SDL_CloseAudioDevice, (SDL_AudioDeviceID a), (a))
MEVOK_FORWARD(Sdl2, SDL_Surface*, SDL_ConvertSurfaceFormat, (SDL_Surface* a, Uint32 b, Uint32 c), (a, b, c))
MEVOK_FORWARD(Sdl2, SDL_Surface*, SDL_CreateRGBSurfaceWithFormat, (Uint32 a, int b, int c, int d, Uint32 e), (a, b, c, d, e))
MEVOK_FORWARD(Sdl2, SDL_Renderer*, SDL_CreateRenderer, (SDL_Window* a, int b, Uint32 c), (a, b, c))
MEVOK_FORWARD(Sdl2, SDL_Texture*, SDL_CreateTexture, (SDL_Renderer* a, Uint32 b, int c, int d, int e), (a, b, c, d, e))
MEVOK_FORWARD(Sdl2, SDL_Window*, SDL_CreateWindow, (const char* a, int b, int c, int d, int e, Uint32 f), (a, b, c, d, e, f))
MEVOK_FORWARD(Sdl2, void, SDL_Delay, (Uint32 a), (a))
MEVOK_FORWARD(Sdl2, void, SDL_DestroyRenderer, (SDL_Renderer* a), (a))
MEVOK_FORWARD(Sdl2, void, SDL_DestroyTexture, (SDL_Texture* a), (a))
MEVOK_FORWARD(Sdl2, void, SDL_DestroyWindow, (SDL_Window* a), (a))
MEVOK_FORWARD(Sdl2, void, SDL_FlushEvents, (Uint32 a, Uint32 b), (a, b))
MEVOK_FORWARD(Sdl2, void, SDL_FreeSurface, (SDL_Surface* a), (a))
MEVOK_FORWARD(Sdl2, int, SDL_GameControllerAddMappingsFromRW, (SDL_RWops* a, int b), (a, b))
MEVOK_FORWARD(Sdl2, void, SDL_GameControllerClose, (SDL_GameController* a), (a))
MEVOK_FORWARD(Sdl2, Sint16, SDL_GameControllerGetAxis, (SDL_GameController* a, SDL_GameControllerAxis b), (a, b))
MEVOK_FORWARD(Sdl2, Uint8, SDL_GameControllerGetButton, (SDL_GameController* a, SDL_GameControllerButton b), (a, b))
MEVOK_FORWARD(Sdl2, SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController* a), (a))
MEVOK_FORWARD(Sdl2, SDL_GameController*, SDL_GameControllerOpen, (int a), (a))
MEVOK_FORWARD(Sdl2, char*, SDL_GetClipboardText, (), ())
MEVOK_FORWARD(Sdl2, int, SDL_GetDisplayBounds, (int a, SDL_Rect* b), (a, b))
MEVOK_FORWARD(Sdl2, int, SDL_GetDisplayUsableBounds, (int a, SDL_Rect* b), (a, b))
MEVOK_FORWARD(Sdl2, const char*, SDL_GetError, (), ())
MEVOK_FORWARD(Sdl2, Uint32, SDL_GetGlobalMouseState, (int* a, int* b), (a, b))
MEVOK_FORWARD(Sdl2, Uint64, SDL_GetPerformanceCounter, (), ())
MEVOK_FORWARD(Sdl2, Uint64, SDL_GetPerformanceFrequency, (), ())
MEVOK_FORWARD(Sdl2, int, SDL_GetRendererOutputSize, (SDL_Renderer* a, int* b, int* c), (a, b, c))
MEVOK_FORWARD(Sdl2, Uint64, SDL_GetTicks64, (), ())
MEVOK_FORWARD(Sdl2, Uint32, SDL_GetWindowFlags, (SDL_Window* a), (a))
MEVOK_FORWARD(Sdl2, void, SDL_GetWindowPosition, (SDL_Window* a, int* b, int* c), (a, b, c))
MEVOK_FORWARD(Sdl2, void, SDL_GetWindowSize, (SDL_Window* a, int* b, int* c), (a, b, c))
MEVOK_FORWARD(Sdl2, SDL_bool, SDL_HasClipboardText, (), ())
MEVOK_FORWARD(Sdl2, int, SDL_Init, (Uint32 a), (a))
MEVOK_FORWARD(Sdl2, int, SDL_InitSubSystem, (Uint32 a), (a))
MEVOK_FORWARD(Sdl2, SDL_bool, SDL_IsGameController, (int a), (a))
MEVOK_FORWARD(Sdl2, SDL_bool, SDL_IsTextInputActive, (), ())
MEVOK_FORWARD(Sdl2, void, SDL_JoystickClose, (SDL_Joystick* a), (a))
MEVOK_FORWARD(Sdl2, SDL_bool, SDL_JoystickGetAttached, (SDL_Joystick* a), (a))
MEVOK_FORWARD(Sdl2, Sint16, SDL_JoystickGetAxis, (SDL_Joystick* a, int b), (a, b))
MEVOK_FORWARD(Sdl2, Uint8, SDL_JoystickGetButton, (SDL_Joystick* a, int b), (a, b))
MEVOK_FORWARD(Sdl2, int, SDL_JoystickNumAxes, (SDL_Joystick* a), (a))
MEVOK_FORWARD(Sdl2, int, SDL_JoystickNumButtons, (SDL_Joystick* a), (a))
MEVOK_FORWARD(Sdl2, SDL_Joystick*, SDL_JoystickOpen, (int a), (a))
MEVOK_FORWARD(Sdl2, void, SDL_JoystickUpdate, (), ())
MEVOK_FORWARD(Sdl2, SDL_Surface*, SDL_LoadBMP_RW, (SDL_RWops* a, int b), (a, b))
MEVOK_FORWARD(Sdl2, void, SDL_LockAudioDevice, (SDL_AudioDeviceID a), (a))
MEVOK_FORWARD(Sdl2, int, SDL_LockSurface, (SDL_Surface* a), (a))
MEVOK_FORWARD(Sdl2, int, SDL_NumJoysticks, (), ())
MEVOK_FORWARD(Sdl2, SDL_AudioDeviceID, SDL_OpenAudioDevice, (const char* a, int b, const SDL_AudioSpec* c, SDL_AudioSpec* d, int e), (a, b, c, d, e))
MEVOK_FORWARD(Sdl2, void, SDL_PauseAudioDevice, (SDL_AudioDeviceID a, int b), (a, b))
MEVOK_FORWARD(Sdl2, int, SDL_PollEvent, (SDL_Event* a), (a))
MEVOK_FORWARD(Sdl2, void, SDL_PumpEvents, (), ())
MEVOK_FORWARD(Sdl2, int, SDL_PushEvent, (SDL_Event* a), (a))
MEVOK_FORWARD(Sdl2, void, SDL_Quit, (), ())
MEVOK_FORWARD(Sdl2, void, SDL_QuitSubSystem, (Uint32 a), (a))
MEVOK_FORWARD(Sdl2, SDL_RWops*, SDL_RWFromConstMem, (const void* a, int b), (a, b))
MEVOK_FORWARD(Sdl2, SDL_RWops*, SDL_RWFromFile, (const char* a, const char* b), (a, b))
MEVOK_FORWARD(Sdl2, SDL_RWops*, SDL_RWFromMem, (void* a, int b), (a, b))
MEVOK_FORWARD(Sdl2, int, SDL_RWclose, (SDL_RWops* a), (a))
MEVOK_FORWARD(Sdl2, size_t, SDL_RWread, (SDL_RWops* a, void* b, size_t c, size_t d), (a, b, c, d))
MEVOK_FORWARD(Sdl2, Sint64, SDL_RWseek, (SDL_RWops* a, Sint64 b, int c), (a, b, c))
MEVOK_FORWARD(Sdl2, Sint64, SDL_RWtell, (SDL_RWops* a), (a))
MEVOK_FORWARD(Sdl2, int, SDL_RenderClear, (SDL_Renderer* a), (a))
MEVOK_FORWARD(Sdl2, int, SDL_RenderCopy, (SDL_Renderer* a, SDL_Texture* b, const SDL_Rect* c, const SDL_Rect* d), (a, b, c, d))
MEVOK_FORWARD(Sdl2, void, SDL_RenderPresent, (SDL_Renderer* a), (a))
MEVOK_FORWARD(Sdl2, int, SDL_SaveBMP_RW, (SDL_Surface* a, SDL_RWops* b, int c), (a, b, c))
MEVOK_FORWARD(Sdl2, int, SDL_SetClipboardText, (const char* a), (a))
MEVOK_FORWARD(Sdl2, SDL_bool, SDL_SetHint, (const char* a, const char* b), (a, b))
MEVOK_FORWARD(Sdl2, int, SDL_SetRenderDrawColor, (SDL_Renderer* a, Uint8 b, Uint8 c, Uint8 d, Uint8 e), (a, b, c, d, e))
MEVOK_FORWARD(Sdl2, void, SDL_SetTextInputRect, (const SDL_Rect* a), (a))
MEVOK_FORWARD(Sdl2, int, SDL_SetTextureScaleMode, (SDL_Texture* a, SDL_ScaleMode b), (a, b))
MEVOK_FORWARD(Sdl2, void, SDL_SetWindowPosition, (SDL_Window* a, int b, int c), (a, b, c))
MEVOK_FORWARD(Sdl2, void, SDL_SetWindowSize, (SDL_Window* a, int b, int c), (a, b, c))
MEVOK_FORWARD(Sdl2, void, SDL_SetWindowTitle, (SDL_Window* a, const char* b), (a, b))
MEVOK_FORWARD(Sdl2, int, SDL_ShowCursor, (int a), (a))
MEVOK_FORWARD(Sdl2, void, SDL_StartTextInput, (), ())
MEVOK_FORWARD(Sdl2, void, SDL_StopTextInput, (), ())
MEVOK_FORWARD(Sdl2, void, SDL_UnlockAudioDevice, (SDL_AudioDeviceID a), (a))
MEVOK_FORWARD(Sdl2, void, SDL_UnlockSurface, (SDL_Surface* a), (a))
MEVOK_FORWARD(Sdl2, int, SDL_UpdateTexture, (SDL_Texture* a, const SDL_Rect* b, const void* c, int d), (a, b, c, d))
MEVOK_FORWARD(Sdl2, int, SDL_UpperBlit, (SDL_Surface* a, const SDL_Rect* b, SDL_Surface* c, SDL_Rect* d), (a, b, c, d))
MEVOK_FORWARD(Sdl2, int, SDL_WaitEventTimeout, (SDL_Event* a, int b), (a, b))
MEVOK_FORWARD(Sdl2, void, SDL_WarpMouseInWindow, (SDL_Window* a, int b, int c), (a, b, c))
MEVOK_FORWARD(Sdl2, Uint32, SDL_WasInit, (Uint32 a), (a))
MEVOK_FORWARD(Sdl2, void, SDL_free, (void* a), (a))
MEVOK_FORWARD(Sdl2, char*, SDL_getenv, (const char* a), (a))

// Only the tests and benchmarks call these.
MEVOK_FORWARD(Sdl2, SDL_Renderer*, SDL_CreateSoftwareRenderer, (SDL_Surface* a), (a))
MEVOK_FORWARD(Sdl2, SDL_Texture*, SDL_CreateTextureFromSurface, (SDL_Renderer* a, SDL_Surface* b), (a, b))
MEVOK_FORWARD(Sdl2, int, SDL_FillRect, (SDL_Surface* a, const SDL_Rect* b, Uint32 c), (a, b, c))
MEVOK_FORWARD(Sdl2, int, SDL_JoystickAttachVirtual, (SDL_JoystickType a, int b, int c, int d), (a, b, c, d))
MEVOK_FORWARD(Sdl2, int, SDL_JoystickDetachVirtual, (int a), (a))
MEVOK_FORWARD(Sdl2, int, SDL_JoystickSetVirtualAxis, (SDL_Joystick* a, int b, Sint16 c), (a, b, c))
MEVOK_FORWARD(Sdl2, int, SDL_JoystickSetVirtualButton, (SDL_Joystick* a, int b, Uint8 c), (a, b, c))
MEVOK_FORWARD(Sdl2, int, SDL_RenderCopyEx,
              (SDL_Renderer* a, SDL_Texture* b, const SDL_Rect* c, const SDL_Rect* d, const double e, const SDL_Point* f,
               const SDL_RendererFlip g),
              (a, b, c, d, e, f, g))
MEVOK_FORWARD(Sdl2, int, SDL_SetColorKey, (SDL_Surface* a, int b, Uint32 c), (a, b, c))
MEVOK_FORWARD(Sdl2, int, SDL_SetSurfaceBlendMode, (SDL_Surface* a, SDL_BlendMode b), (a, b))
MEVOK_FORWARD(Sdl2, int, SDL_setenv, (const char* a, const char* b, int c), (a, b, c))

// A variadic cannot pass its arguments on: the text is made here.
int SDL_SetError(const char* format, ...) {
  // The lookup runs on the first call only; the static keeps the address for later ones, and C++
  // guards its initialization when two threads arrive together. The type keeps the "..." because a
  // variadic function must be called through a variadic type: on some platforms its arguments are
  // passed differently from those of a function with a fixed list.
  static const auto real = reinterpret_cast<int (*)(const char*, ...)>(Sdl2().Find("SDL_SetError"));
  // The buffer is on the stack, so calls from different threads do not share it. It need not
  // outlive this call, because SDL formats the message into an error buffer of its own, one per
  // thread, before it returns.
  char text[1024];
  // The list is only a cursor over the caller's unnamed arguments. It is valid between va_start
  // and va_end, and both have to stand in this same function.
  va_list args;
  // va_start takes the last named parameter, which marks where the unnamed arguments begin; a
  // parameter added after format would have to be named here instead.
  va_start(args, format);
  // This is the v form of snprintf, which accepts a va_list where a plain "..." call cannot. At
  // most 1023 bytes of text and the terminating zero are written: a message of 2000 bytes keeps
  // its first 1023, and the cut may fall inside a UTF-8 character. The result is not looked at, so
  // a shortened message is passed on without notice. The image loader's fallback comes through
  // here with "%s" and the library's error text.
  std::vsnprintf(text, sizeof text, format, args);
  // The arguments are used up once the text is made, so the list is closed before the library is
  // called; nothing below may read from it.
  va_end(args);
  // The finished text goes in as an argument and not as the format, since it may hold percent
  // signs of its own. With "%s" and "bad name 50%d" from the caller, text is "bad name 50%d"; used
  // as a format, it would make SDL read an int that nobody passed. SDL's function returns -1, and
  // handing that back keeps the usual "return SDL_SetError(...)" working as a failure result.
  return real("%s", text);
}
}
