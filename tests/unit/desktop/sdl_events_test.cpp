// SDL events made into the player's own: the physical key gives getkey's
// code, the layout's key the code the player's keys and dialogs read.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/desktop/sdl_events.h"
#include "platform/key_codes.h"

namespace mevok {
namespace {

// Hands SDL events built in memory to ToInputEvent and checks the player's event it fills in; SDL
// itself is never started. The return value tells whether the player has a use for the event, and
// the result comes back through the pointer. Key builds the keyboard events from a zeroed union,
// so fields it does not set are 0, while the mouse, text and window events are built in their own
// test.
SDL_Event Key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

TEST(SdlEvents, KeysGetThePhysicalAndTheLayoutsCode) {
  struct TCase {
    const char* what;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    int key, symbol;
  } cases[] = {
      {"a letter", SDL_SCANCODE_A, SDLK_a, 65, 65},
      {"the key labelled A on a French keyboard", SDL_SCANCODE_Q, SDLK_a, 81, 65},
      {"a digit", SDL_SCANCODE_0, SDLK_0, 48, 48},
      {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, keys::kReturn, keys::kReturn},
      {"the keypad's Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, keys::kReturn, keys::kReturn},
      {"right Alt", SDL_SCANCODE_RALT, SDLK_RALT, keys::kAlt, keys::kAlt},
      {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, keys::kDelete, keys::kDelete},
      {"F12", SDL_SCANCODE_F12, SDLK_F12, keys::kF12, keys::kF12},
      {"an arrow", SDL_SCANCODE_LEFT, SDLK_LEFT, keys::kLeft, keys::kLeft},
      {"punctuation keeps its key's code", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 186, 186},
      {"a key without a code", SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 0, 0},
  };
  for (const TCase& c : cases) {
    TInputEvent e;
    // A key without a code is still delivered: the call returns true and both codes are 0.
    ASSERT_TRUE(ToInputEvent(Key(SDL_KEYDOWN, c.scancode, c.sym), &e)) << c.what;
    EXPECT_EQ(e.kind, TEventKind::KeyDown) << c.what;
    EXPECT_EQ(e.key, c.key) << c.what;
    EXPECT_EQ(e.symbol, c.symbol) << c.what;
  }
}

TEST(SdlEvents, ModifiersRepeatAndRelease) {
  TInputEvent e;
  // SDL has separate bits for the left and right modifier keys. The player has one per kind, so
  // right Shift, left Ctrl and the left GUI key must come out as exactly three flags.
  ASSERT_TRUE(ToInputEvent(Key(SDL_KEYUP, SDL_SCANCODE_TAB, SDLK_TAB, KMOD_RSHIFT | KMOD_LCTRL | KMOD_LGUI, 1), &e));
  EXPECT_EQ(e.kind, TEventKind::KeyUp);
  EXPECT_EQ(e.modifiers, kModShift | kModCtrl | kModGui);
  EXPECT_TRUE(e.repeat);
}

TEST(SdlEvents, MouseTextAndWindow) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 12;
  motion.motion.y = 34;
  // A mask with one bit per held button, unlike the single button number that a press or release
  // carries.
  motion.motion.state = SDL_BUTTON_LMASK | SDL_BUTTON_RMASK;
  TInputEvent e;
  // The same TInputEvent is filled again by the later conversions, so after each one only the
  // fields that belong to its kind are checked.
  ASSERT_TRUE(ToInputEvent(motion, &e));
  EXPECT_EQ(e.kind, TEventKind::MouseMove);
  EXPECT_EQ(e.x, 12);
  EXPECT_EQ(e.y, 34);
  EXPECT_EQ(e.held, kHeldLeft | kHeldRight);

  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONUP;
  press.button.button = SDL_BUTTON_MIDDLE;
  ASSERT_TRUE(ToInputEvent(press, &e));
  EXPECT_EQ(e.kind, TEventKind::MouseUp);
  EXPECT_EQ(e.button, TMouseButton::Middle);

  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // Three bytes of UTF-8 and the terminator, well within SDL's fixed text array.
  std::strcpy(text.text.text, "\xE5\x89\x8D");  // 前
  ASSERT_TRUE(ToInputEvent(text, &e));
  EXPECT_EQ(e.kind, TEventKind::Text);
  EXPECT_EQ(e.text, "\xE5\x89\x8D");

  SDL_Event window{};
  window.type = SDL_WINDOWEVENT;
  window.window.event = SDL_WINDOWEVENT_MOVED;
  // For a moved window SDL puts the new x in data1 and the new y in data2.
  window.window.data1 = 100;
  window.window.data2 = 200;
  ASSERT_TRUE(ToInputEvent(window, &e));
  EXPECT_EQ(e.kind, TEventKind::WindowMoved);
  EXPECT_EQ(e.x, 100);
  EXPECT_EQ(e.y, 200);

  // Only the subtype changes, so the refusal must come from it and not from the event type.
  window.window.event = SDL_WINDOWEVENT_EXPOSED;
  EXPECT_FALSE(ToInputEvent(window, &e));  // the player does not read it
}

}  // namespace
}  // namespace mevok
