// The desktop backend's devices through SDL's own stand-ins: a virtual game
// controller, and a window on SDL's dummy video driver.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/surface.h"
#include "platform/desktop/sdl_joystick.h"
#include "platform/desktop/sdl_window.h"

namespace mevok {
namespace {

// Runs the joystick reader and the window class against live SDL subsystems, with no hardware and
// no visible desktop. The tests start the subsystem they need and quit it last; the window tests
// hold their TSdlWindow in an inner block, so it is destroyed while SDL's video is still up.
// Results are read back from outside the classes: from the returned reading, from SDL's window
// size, or from the pixels of the window surface.
TEST(Joystick, VirtualSdlJoystickIsReadAndSurvivesReplugging) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  // The second round attaches a new device after the first has gone, so a reader still holding the
  // first round's handle would fail here.
  for (int round = 0; round < 2; ++round) {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* device = SDL_JoystickOpen(index);
    ASSERT_NE(device, nullptr);
    // The two ends of SDL's signed axis. Shifted up by 32768 they would be 0 and 65535, which is
    // why x is expected near nothing and y above 64000.
    SDL_JoystickSetVirtualAxis(device, 0, -32768);
    SDL_JoystickSetVirtualAxis(device, 1, 32767);
    SDL_JoystickSetVirtualButton(device, 2, 1);
    // SDL applies values set on a virtual device at the next update; without this call the reader
    // would see the old state.
    SDL_JoystickUpdate();
    std::optional<TJoyReading> r = ReadSdlJoystick(0);
    ASSERT_TRUE(r) << "round " << round;
    EXPECT_LT(r->x, 1000u);
    EXPECT_GT(r->y, 64000u);
    EXPECT_NE(r->buttons, 0u);
    SDL_JoystickClose(device);
    SDL_JoystickDetachVirtual(index);
    SDL_JoystickUpdate();
  }
  EXPECT_FALSE(ReadSdlJoystick(0));
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

TEST(SdlWindow, ScaledWindowMapsItsPixelsBackToTheGame) {
  // SDL picks its driver when video starts, so this comes first. A driver already named in the
  // environment is kept.
  if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  {
    TSdlWindow window;
    TWindowOptions options;
    options.scale = 3;
    std::string error;
    ASSERT_TRUE(window.Open(options, 100, 80, &error)) << error;
    for (bool bar : {true, false}) {
      window.SetStatusBarVisible(bar);
      int w, h;
      SDL_GetWindowSize(window.Window(), &w, &h);
      EXPECT_EQ(w, 300);
      EXPECT_EQ(h, 240 + (bar ? TSdlWindow::kStatusBarPoints : 0));
      for (auto [x, y] : {std::pair{0, 0}, std::pair{17, 23}, std::pair{99, 79}}) {
        int gx, gy;
        // Aims at the middle of the 3 by 3 block of a game pixel: (17, 23) is asked as (52, 70),
        // and dividing by 3 gives (17, 23) again.
        window.ToGame(3 * x + 1, 3 * y + 1, &gx, &gy);
        EXPECT_EQ(gx, x);
        EXPECT_EQ(gy, y);
      }
    }
    auto frame = std::make_unique<TSurface>(150, 130);
    window.Present(*frame, 100, 80);  // a real present through the software path
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(SdlWindow, AFrameLikeTheShownOneIsNotSentAgainUntilTheWindowIsExposed) {
  if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  {
    TSdlWindow window;
    TWindowOptions options;
    options.scale = 1;
    options.statusBar = false;
    std::string error;
    ASSERT_TRUE(window.Open(options, 40, 30, &error)) << error;
    SDL_Surface* shown = SDL_GetWindowSurface(window.Window());
    ASSERT_NE(shown, nullptr) << SDL_GetError();
    ASSERT_EQ(shown->format->BytesPerPixel, 4);
    // The pitch is in bytes, hence the division: with 160 bytes a row, pixel (5, 5) is element
    // 205. The mask drops the top byte, which is no colour.
    auto onScreen = [&] { return static_cast<const uint32_t*>(shown->pixels)[5 * shown->pitch / 4 + 5] & 0xFFFFFF; };
    TSurface frame(40, 30);
    frame.Fill({0, 0, 40, 30}, 0xFF112233);
    window.Present(frame, 40, 30);
    EXPECT_EQ(onScreen(), 0x112233u);
    // What is on screen now is not the frame: only a present that is not skipped shows it again.
    SDL_FillRect(shown, nullptr, 0x445566);
    window.Present(frame, 40, 30);
    EXPECT_EQ(onScreen(), 0x445566u) << "the same frame was sent again";
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(window.Window());
    SDL_PushEvent(&exposed);
    window.Present(frame, 40, 30);
    EXPECT_EQ(onScreen(), 0x112233u) << "an exposed window was left as it was";
    SDL_FillRect(shown, nullptr, 0x445566);
    // The probe at (5, 5) gets its colour back only if more than the changed pixel is sent.
    frame.Fill({39, 29, 40, 30}, 0xFF000000);  // one pixel far from the probe
    window.Present(frame, 40, 30);
    EXPECT_EQ(onScreen(), 0x112233u) << "a changed frame was not sent";
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace mevok
