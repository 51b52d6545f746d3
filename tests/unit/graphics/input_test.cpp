#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/input_events.h"
#include "graphics/input_replay.h"
#include "graphics/joystick.h"
#include "graphics/keyboard.h"
#include "graphics/mouse.h"
#include "graphics/screen.h"
#include "graphics/sdl_window.h"
#include "runtime/host_services.h"

namespace mevok {
namespace {

TEST(InputReplay, LinesBecomeTheWindowsEvents) {
  TInputReplay replay;
  std::vector<std::string> problems;
  EXPECT_TRUE(replay.Parse("# comment\n"
                           "2 key 65 down\r\n"
                           "\n"
                           "1 mouse 30 40 down right\n"
                           "2 mouse 31 41 move\n"
                           "3 key 1 up\n"
                           "3 text ok\n",
                           &problems));
  EXPECT_TRUE(problems.empty());
  std::vector<SDL_Event> first = replay.Take(1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].type, SDL_MOUSEBUTTONDOWN);
  EXPECT_EQ(first[0].button.button, SDL_BUTTON_RIGHT);
  EXPECT_EQ(first[0].button.x, 30);
  std::vector<SDL_Event> second = replay.Take(2);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].type, SDL_KEYDOWN);
  EXPECT_EQ(VirtualKeyOf(second[0].key.keysym.scancode), 65);
  EXPECT_EQ(second[1].type, SDL_MOUSEMOTION);
  std::vector<SDL_Event> third = replay.Take(10);
  ASSERT_EQ(third.size(), 2u);
  EXPECT_EQ(third[0].key.windowID, kReplayWindowId);  // no scancode gives code 1
  EXPECT_EQ(third[0].key.keysym.sym, 1);
  EXPECT_STREQ(third[1].text.text, "ok");
  EXPECT_TRUE(replay.Done());
}

TEST(InputReplay, BadLinesAreNamedAndSkipped) {
  TInputReplay replay;
  std::vector<std::string> problems;
  EXPECT_FALSE(replay.Parse("0 key 65 down\nx key 1 up\n4 key 300 down\n4 key 65 pressed\n5 mouse 1 2 drag\n"
                            "6 mouse 1 2 down middle\n7 jump\n8 key 65 up\n",
                            &problems));
  ASSERT_EQ(problems.size(), 7u);
  EXPECT_EQ(problems[0].rfind("line 1: ", 0), 0u);
  EXPECT_EQ(problems[6].rfind("line 7: unknown event 'jump'", 0), 0u);
  EXPECT_EQ(replay.Take(100).size(), 1u);
}

TEST(Keyboard, ScancodesAndVirtualKeysAgree) {
  for (int vk : {8, 13, 27, 32, 37, 38, 39, 40, 48, 57, 65, 90, 112, 123, 16, 17})
    EXPECT_EQ(VirtualKeyOf(ScancodeOf(vk)), vk) << vk;
  EXPECT_EQ(ScancodeOf(1), SDL_SCANCODE_UNKNOWN);
}

TEST(Keyboard, APressLastsUntilTheFrameEndsEvenWhenTheKeyIsUpAgain) {
  TKeyboard k;
  k.Set(32, true);
  k.Set(32, false);
  EXPECT_FALSE(k.IsDown(32));
  EXPECT_TRUE(k.WentDown(32));
  EXPECT_FALSE(k.WentDown(33));
  k.EndFrame();
  EXPECT_FALSE(k.WentDown(32));
  // A held key's repeats are no new presses.
  k.Set(32, true);
  k.EndFrame();
  k.Set(32, true);
  EXPECT_FALSE(k.WentDown(32));
  EXPECT_TRUE(k.IsDown(32));
  k.Set(40, true);
  k.ReleaseAll();  // focus lost
  EXPECT_FALSE(k.WentDown(40));
  EXPECT_FALSE(k.IsDown(32));
  EXPECT_FALSE(k.WentDown(300));
}

class MouseHandlers : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gHost;
    gHost.runSnippet = [this](const std::string& code) { snippets.push_back(code); };
    Screen().started = true;
    Screen().loading = false;
    Screen().Sprites().Clear();
    mouse = TMouse();
    mouse.clock = [this] { return now; };
  }
  void TearDown() override {
    gHost = saved_;
    Screen().Sprites().Clear();
  }
  std::vector<std::string> snippets;
  int64_t now = 5000;
  TMouse mouse;
  THostServices saved_;
};

TEST_F(MouseHandlers, PressOnASpriteCallsItsOwnerElsewhereTheMouseEvent) {
  auto s = std::make_unique<TRectSprite>();
  s->x = 10, s->y = 10, s->x2 = 20, s->y2 = 20;
  s->owner = reinterpret_cast<TScriptObject*>(0x100);
  Screen().Sprites().Add(std::move(s));
  mouse.Down(50, 50, true, false);
  ASSERT_EQ(snippets.size(), 1u);
  EXPECT_EQ(snippets[0], "$_tmp_cur_select=0;if ($_mouse_event) $_mouse_event.onDown (50,50,1,0);");
  snippets.clear();
  // (The owner's call goes through $_tmp_cur_select, a global this test has none of.)
  mouse.Up(15, 15, true, false);
  EXPECT_EQ(snippets.back(), "if ($_tmp_cur_select) $_tmp_cur_select.inspect();");
}

TEST_F(MouseHandlers, RightClickAllowsEightPixelsOfTravel) {
  for (auto [dx, dy, click] : {std::tuple{4, 4, true}, std::tuple{8, 0, true}, std::tuple{5, 4, false},
                               std::tuple{0, -9, false}}) {
    mouse.rightPressPending = false;
    mouse.Down(100, 100, false, true);
    mouse.Up(100 + dx, 100 + dy, false, true);
    EXPECT_EQ(mouse.lastRightWasClick, click) << dx << "," << dy;
  }
}

TEST(Joystick, CalibrationWidensAndDirectionsCountHolds) {
  TJoysticks j;
  TJoyReading next{32768, 32768, 0};
  j.source = [&next](int) { return std::optional<TJoyReading>(next); };
  EXPECT_EQ(j.Direction(0, kJoyLeft), 0);
  next = {10000, 32768, 0b10};
  // Range 10000..45000: mid 27500, left below (10000 + 27500) / 2 = 18750.
  EXPECT_EQ(j.Direction(0, kJoyLeft), 1);
  EXPECT_EQ(j.minX, 10000u);
  EXPECT_EQ(j.Direction(0, kJoyLeft), 2);
  EXPECT_EQ(j.Direction(1, kJoyLeft), 1);  // each stick counts its own
  next.x = 18750;
  EXPECT_EQ(j.Direction(0, kJoyLeft), 0);
  EXPECT_EQ(j.Button(0, 33), 1);  // button 33 reads button 1
  EXPECT_EQ(j.Button(0, 1), 2);
  EXPECT_EQ(j.Button(0, 0), 0);
  j.source = [](int) { return std::optional<TJoyReading>(); };
  EXPECT_EQ(j.Poll(0).x, 18750u);  // a failed read keeps the last one
}

TEST(Joystick, VirtualSdlJoystickIsReadAndSurvivesReplugging) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  for (int round = 0; round < 2; ++round) {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* device = SDL_JoystickOpen(index);
    ASSERT_NE(device, nullptr);
    SDL_JoystickSetVirtualAxis(device, 0, -32768);
    SDL_JoystickSetVirtualAxis(device, 1, 32767);
    SDL_JoystickSetVirtualButton(device, 2, 1);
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

}  // namespace
}  // namespace mevok
