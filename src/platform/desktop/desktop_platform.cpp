#include "desktop_platform.h"

#include <SDL.h>

#include <cstdio>

#include "desktop_state.h"
#include "graphics/joystick.h"
#include "sdl_events.h"
#include "sdl_joystick.h"

namespace mevok {

// The desktop backend's one mutable global (desktop_state.h).
TDesktopState gDesktop;

TDesktopPlatform::TDesktopPlatform() = default;

TDesktopPlatform::~TDesktopPlatform() {
  window_.reset();
  if (gDesktop.sdlStarted) SDL_Quit();
}

void TDesktopPlatform::StartJoysticks() {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // SIGINT and SIGTERM are the player's own (app/stop_signals.h): SDL's
  // handlers would turn them into a quit event that a headless run never reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  gDesktop.sdlStarted = true;
  if (SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
    std::fprintf(stderr, "mevok: no joysticks: %s\n", SDL_GetError());
  if (const char* file = SDL_getenv("SDL_GAMECONTROLLERCONFIG_FILE")) SDL_GameControllerAddMappingsFromFile(file);
  static TSdlJoysticks devices;  // reads SDL's state, holds none of its own
  Joysticks().source = &devices;
}

bool TDesktopPlatform::OpenWindow(const TWindowOptions& options, int width, int height, std::string* error) {
  // A window needs a desktop: without SDL_VIDEODRIVER set, SDL would fall back
  // to its off-screen and console drivers, which show the player nobody.
  if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  gDesktop.sdlStarted = true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("no display: ") + SDL_GetError();
    return false;
  }
  window_ = std::make_unique<TSdlWindow>();
  if (!window_->Open(options, width, height, error)) {
    window_.reset();
    return false;
  }
  // Text input (and an input method's window) only while a dialog wants it.
  SDL_StopTextInput();
  return true;
}

void TDesktopPlatform::PumpWithoutWindow() {
  if (!gDesktop.sdlStarted || !SDL_WasInit(SDL_INIT_JOYSTICK)) return;
  SDL_PumpEvents();  // joysticks plugged in or out
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void TDesktopPlatform::WindowPosition(int* x, int* y) const {
  *x = *y = 0;
  if (window_) SDL_GetWindowPosition(window_->Window(), x, y);
}

double TDesktopPlatform::NowMs() {
  if (frequency_ == 0) frequency_ = SDL_GetPerformanceFrequency();
  return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 / static_cast<double>(frequency_);
}

void TDesktopPlatform::SleepMs(int ms) {
#ifdef __EMSCRIPTEN__
  // The browser paces the frames; a wait here would only hold its page up.
  (void)ms;
#else
  SDL_Delay(ms > 0 ? static_cast<Uint32>(ms) : 0);
#endif
}

bool TDesktopPlatform::PollEvent(TInputEvent* event) {
  SDL_Event e;
  while (SDL_PollEvent(&e))
    if (ToInputEvent(e, event)) return true;
  return false;
}

void TDesktopPlatform::WaitForEvent(int ms) { SDL_WaitEventTimeout(nullptr, ms); }

void TDesktopPlatform::RequestQuit() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

void TDesktopPlatform::StartTextInput(int x, int y, int width, int height) {
  if (!window_) return;
  SDL_Rect r{x, y, width, height};
  SDL_SetTextInputRect(&r);
  if (!SDL_IsTextInputActive()) SDL_StartTextInput();
}

void TDesktopPlatform::StopTextInput() {
  if (window_ && SDL_IsTextInputActive()) SDL_StopTextInput();
}

std::string TDesktopPlatform::ClipboardText() {
  std::string text;
  if (gDesktop.sdlStarted && SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
    char* clip = SDL_GetClipboardText();
    if (clip) text = clip;
    SDL_free(clip);
  }
  return text;
}

void TDesktopPlatform::SetClipboardText(const std::string& utf8) { SDL_SetClipboardText(utf8.c_str()); }

}  // namespace mevok
