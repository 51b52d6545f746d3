#include <gtest/gtest.h>

#include "graphics/input_events.h"
#include "graphics/joystick.h"
#include "graphics/keyboard.h"
#include "graphics/mouse.h"
#include "graphics/screen.h"
#include "runtime/host_services.h"
#include "runtime/runtime_state.h"

namespace mevok {
namespace {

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

// A clock that stands still, so a move's time never depends on the machine.
class TStillClock : public TClock {
 public:
  double NowMs() override { return 5000; }
  void SleepMs(int) override {}
};

class MouseHandlers : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gRuntime.host;
    gRuntime.host.runSnippet = [this](const std::string& code) { snippets.push_back(code); };
    Screen().started = true;
    Screen().loading = false;
    Screen().Sprites().Clear();
    mouse = TMouse();
    mouse.clock = &clock;
  }
  void TearDown() override {
    gRuntime.host = saved_;
    Screen().Sprites().Clear();
  }
  std::vector<std::string> snippets;
  TStillClock clock;
  TMouse mouse;
  THostServices saved_;
};

TEST_F(MouseHandlers, PressOnASpriteCallsItsOwnerElsewhereTheMouseEvent) {
  auto s = std::make_unique<TRectSprite>();
  s->x = 10, s->y = 10, s->x2 = 20, s->y2 = 20;
  // Not a real object, just an address, so nothing in this test may look inside it.
  s->owner = reinterpret_cast<TScriptObject*>(0x100);
  Screen().Sprites().Add(std::move(s));
  mouse.Down(50, 50, true, false);
  ASSERT_EQ(snippets.size(), 1u);
  // A press beside the sprite clears the current selection before it calls the mouse event. The
  // arguments are x, y, left button and right button.
  EXPECT_EQ(snippets[0], "$_tmp_cur_select=0;if ($_mouse_event) $_mouse_event.onDown (50,50,1,0);");
  snippets.clear();
  // (The owner's call goes through $_tmp_cur_select, a global this test has none of.)
  mouse.Up(15, 15, true, false);
  EXPECT_EQ(snippets.back(), "if ($_tmp_cur_select) $_tmp_cur_select.inspect();");
}

TEST_F(MouseHandlers, RightClickAllowsEightPixelsOfTravel) {
  // The travel is the sum of both distances without their signs: 4 + 4 and 8 + 0 are still clicks,
  // while 5 + 4 = 9 and 9 upwards are not.
  for (auto [dx, dy, click] : {std::tuple{4, 4, true}, std::tuple{8, 0, true}, std::tuple{5, 4, false},
                               std::tuple{0, -9, false}}) {
    mouse.rightPressPending = false;
    mouse.Down(100, 100, false, true);
    mouse.Up(100 + dx, 100 + dy, false, true);
    EXPECT_EQ(mouse.lastRightWasClick, click) << dx << "," << dy;
  }
}

// A window that shows the game at twice its size, 10 pixels in from the left.
class TDoubledWindow : public TPresenter {
 public:
  void Present(const TSurface&, int, int) override {}
  void ToGame(int wx, int wy, int* gx, int* gy) const override {
    *gx = (wx - 10) / 2;
    *gy = wy / 2;
  }
};

// Takes the key presses, lets the rest through.
class TKeyTaker : public TInputFilter {
 public:
  bool Consume(const TInputEvent& e) override { return e.kind == TEventKind::KeyDown; }
};

// The event path: the filter sees an event first, pointer events reach the
// mouse in game coordinates through the window that shows the game.
TEST_F(MouseHandlers, EventsPassTheFilterAndReachTheMouseInGameCoordinates) {
  TDoubledWindow window;
  TKeyTaker filter;
  TInputEvents events;
  events.filter = &filter;
  Screen().SetPresenter(&window);
  TMouse saved = Mouse();
  Mouse() = TMouse();
  TInputEvent press;
  press.kind = TEventKind::KeyDown;
  press.key = 65;
  events.Handle(press);
  EXPECT_FALSE(Keyboard().IsDown(65)) << "the filter took it";
  TInputEvent move;
  move.kind = TEventKind::MouseMove;
  move.x = 110;
  move.y = 60;
  events.Handle(move);
  EXPECT_EQ(Mouse().lastX, 50);
  EXPECT_EQ(Mouse().lastY, 30);
  Screen().SetPresenter(nullptr);
  Mouse() = saved;
}

// Hands out the reading it is given; none once it is unplugged.
class TFakeStick : public TJoystickSource {
 public:
  TJoyReading next{32768, 32768, 0};
  bool plugged = true;
  std::optional<TJoyReading> Read(int) override { return plugged ? std::optional(next) : std::nullopt; }
};

TEST(Joystick, CalibrationWidensAndDirectionsCountHolds) {
  TJoysticks j;
  TFakeStick stick;
  TJoyReading& next = stick.next;
  j.source = &stick;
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
  stick.plugged = false;
  EXPECT_EQ(j.Poll(0).x, 18750u);  // a failed read keeps the last one
}

}  // namespace
}  // namespace mevok
