// The player's menu, about box, console, error screen and function keys, with a recording
// stand-in for the rest of the player.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "host/dialogs/captions.h"
#include "host/dialogs/draw_kit.h"
#include "host/dialogs/player_overlays.h"
#include "host/dialogs/script_dialogs.h"
#include "overlay_events.h"
#include "runtime/msg.h"
#include "runtime/sjis.h"
#include "runtime/text_encoding.h"

namespace mevok::test {
namespace {

class TRecordingCommands : public TPlayerCommands {
 public:
  std::vector<std::string> calls;
  bool startingUp = false, designMode = false, sound = true, statusBar = true;
  int method = 1;

  bool StartingUp() const override { return startingUp; }
  bool DesignMode() const override { return designMode; }
  void Exit() override { calls.push_back("exit"); }
  void TogglePause() override { calls.push_back("pause"); }
  void RestartPage() override { calls.push_back("restart"); }
  void SaveScreenshot() override { calls.push_back("screenshot"); }
  void ToggleSound() override { sound = !sound; calls.push_back("sound"); }
  bool SoundOn() const override { return sound; }
  void SetDrawingMethod(int m) override { method = m; calls.push_back("method" + std::to_string(m)); }
  int DrawingMethod() const override { return method; }
  void ToggleStatusBar() override { statusBar = !statusBar; calls.push_back("statusbar"); }
  bool StatusBarShown() const override { return statusBar; }
  void OpenHelp() override { calls.push_back("help"); }
  void OpenWebPage() override { calls.push_back("web"); }
  TAboutInfo About() const override { return {"Space Race", " 2.1", "Ken", "ken@example.org", "http://example.org/", "Share freely.", "77"}; }
};

// The window's clipboard, which the error screen's C fills.
class TClipboardWindow : public TOverlayWindow {
 public:
  std::string copied;
  void WindowToGame(int*, int*) override {}
  void TextInputArea(const TOverlayRect*) override {}
  std::string ClipboardText() override { return {}; }
  void SetClipboardText(const std::string& utf8) override { copied = utf8; }
};

class PlayerOverlaysTest : public ::testing::Test {
 public:
  // The overlays are made on a fresh stack (below) and go before it.
  void TearDown() override {
    SetMessageLookup({});
    overlays.reset();
    ResetScriptDialogs();
  }

  bool Send(const TInputEvent& e) { return overlays->HandleEvent(e); }
  bool Press(int key, uint8_t mod = 0) {
    bool consumed = Send(KeyEvent(key, true, mod));
    Send(KeyEvent(key, false, mod));
    return consumed;
  }
  void RightClick(int x0, int y0, int x1, int y1) {
    Send(ButtonEvent(x0, y0, true, TMouseButton::Right));
    Send(MotionEvent(x1, y1));
    Send(ButtonEvent(x1, y1, false, TMouseButton::Right));
  }
  // The entry of the open menu list whose command is `command`.
  int EntryOf(TMenuCommand command) {
    const TPlayerMenu& menu = overlays->menu;
    for (size_t m = 0; m < menu.Menus().size(); ++m)
      for (size_t i = 0; i < menu.Menus()[m].entries.size(); ++i)
        if (menu.Menus()[m].entries[i].command == command) return static_cast<int>(i);
    return -1;
  }

  TRecordingCommands commands;
  TClipboardWindow window;  // the stack's once a test points it there; outlives the overlays
  std::unique_ptr<TPlayerOverlays> overlays =
      (ResetScriptDialogs(), std::make_unique<TPlayerOverlays>(ScriptDialogs().stack, commands));
};

TEST_F(PlayerOverlaysTest, FunctionKeysRunTheirCommandsAndAreNotSeenByTheGame) {
  const std::pair<int, const char*> keys[] = {
      {keys::kF1, "help"}, {keys::kF3, "pause"}, {keys::kF5, "restart"}, {keys::kF12, "screenshot"}};
  for (auto [key, call] : keys) {
    commands.calls.clear();
    EXPECT_TRUE(Press(key)) << call;
    EXPECT_EQ(commands.calls, std::vector<std::string>{call});
  }
  // Other keys are the game's.
  EXPECT_FALSE(Press(keys::kSpace));
}

TEST_F(PlayerOverlaysTest, PauseIsIgnoredInDesignModeAndEverythingDuringStartUp) {
  commands.designMode = true;
  Press(keys::kF3);
  EXPECT_TRUE(commands.calls.empty());
  commands.designMode = false;
  commands.startingUp = true;
  for (int key : {keys::kF1, keys::kF3, keys::kF5, keys::kF10, keys::kF12}) Press(key);
  EXPECT_TRUE(commands.calls.empty());
  EXPECT_TRUE(ScriptDialogs().stack.IsEmpty());
  // The console only shows what happened, so it opens even now.
  Press(keys::kF9);
  EXPECT_TRUE(overlays->ConsoleShown());
}

TEST_F(PlayerOverlaysTest, MenuOpensWithF10OrAloneAltAndRunsTheChosenEntry) {
  Press(keys::kF10);
  ASSERT_TRUE(overlays->FreezesGame());
  // Modal: the game sees neither presses nor typed text, but does see releases.
  EXPECT_TRUE(Send(KeyEvent(keys::Letter('a'))));
  EXPECT_FALSE(Send(KeyEvent(keys::Letter('a'), false)));
  Press(keys::kRight);  // Run
  Press(keys::kDown);   // Restart Page, after Pause/Resume
  Press(keys::kReturn);
  EXPECT_FALSE(overlays->FreezesGame());
  EXPECT_EQ(commands.calls, std::vector<std::string>{"restart"});

  // Alt alone toggles the menu; Alt with another key does not.
  Send(KeyEvent(keys::kAlt));
  Send(KeyEvent(keys::Letter('y'), true, kModAlt));
  Send(KeyEvent(keys::kAlt, false));
  EXPECT_FALSE(overlays->FreezesGame());
  Send(KeyEvent(keys::kAlt));
  Send(KeyEvent(keys::kAlt, false));
  EXPECT_TRUE(overlays->FreezesGame());
  Send(KeyEvent(keys::kAlt));
  Send(KeyEvent(keys::kAlt, false));
  EXPECT_FALSE(overlays->FreezesGame());
  Press(keys::kF10);
  Press(keys::kEscape);
  EXPECT_FALSE(overlays->FreezesGame());
}

TEST_F(PlayerOverlaysTest, MenuEntriesByClickAndMarkedLetterWithTheirChecks) {
  Press(keys::kF10);
  TPlayerMenu& menu = overlays->menu;
  // Options by its letter, then Drawing Method B by a click.
  Press(keys::Letter('o'));
  int b = EntryOf(TMenuCommand::MethodB);
  TOverlayRect r = menu.EntryRect(b);
  Send(ButtonEvent(MidX(r), MidY(r), true));
  Send(ButtonEvent(MidX(r), MidY(r), false));
  EXPECT_EQ(commands.method, 2);
  ASSERT_TRUE(menu.handler);
  EXPECT_TRUE(menu.handler->Checked(TMenuCommand::MethodB));
  EXPECT_FALSE(menu.handler->Checked(TMenuCommand::MethodA));
  // The heading above A, B, C is no command.
  Press(keys::kF10);
  Press(keys::Letter('o'));
  r = menu.EntryRect(EntryOf(TMenuCommand::MethodA) - 1);
  Send(ButtonEvent(MidX(r), MidY(r), true));
  Send(ButtonEvent(MidX(r), MidY(r), false));
  EXPECT_TRUE(overlays->FreezesGame());
  // B marks two entries (method B, Show Status Bar): the letter moves between them.
  Press(keys::Letter('b'));
  Press(keys::Letter('b'));
  EXPECT_TRUE(overlays->FreezesGame());
  Press(keys::kReturn);
  Press(keys::kF10);
  Press(keys::Letter('o'));
  Press(keys::Letter('s'));  // Sound
  EXPECT_EQ(commands.calls, (std::vector<std::string>{"method2", "statusbar", "sound"}));
  EXPECT_FALSE(menu.handler->Checked(TMenuCommand::StatusBar));
  EXPECT_FALSE(menu.handler->Checked(TMenuCommand::Sound));
  // A press outside the open list closes the menu without a command.
  Press(keys::kF10);
  Send(ButtonEvent(500, 300, true));
  EXPECT_FALSE(overlays->FreezesGame());
  EXPECT_EQ(commands.calls.size(), 3u);
}

TEST_F(PlayerOverlaysTest, RightClickOpensThePopUpMenuInDesignModeOnly) {
  struct Case {
    bool design;
    int dx, dy;
    bool opens;
  };
  const Case cases[] = {
      {true, 0, 0, true}, {true, 5, 3, true}, {true, 5, 4, false}, {false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy) + (c.design ? " design" : " run"));
    commands.designMode = c.design;
    // A move with the button held is a drag; these moves are before the press.
    Send(MotionEvent(100, 100));
    Send(ButtonEvent(100, 100, true, TMouseButton::Right));
    EXPECT_FALSE(Send(ButtonEvent(100 + c.dx, 100 + c.dy, false, TMouseButton::Right)));
    EXPECT_EQ(overlays->FreezesGame(), c.opens);
    if (overlays->FreezesGame()) Press(keys::kEscape);
  }
  // A drag in between moves the press far away.
  commands.designMode = true;
  Send(ButtonEvent(100, 100, true, TMouseButton::Right));
  Send(MotionEvent(102, 100, kHeldRight));
  Send(ButtonEvent(100, 100, false, TMouseButton::Right));
  EXPECT_FALSE(overlays->FreezesGame());
}

TEST_F(PlayerOverlaysTest, AboutBoxShowsTheProjectAndClosesWithOk) {
  overlays->Run(TMenuCommand::About);
  ASSERT_TRUE(overlays->FreezesGame());
  EXPECT_EQ(overlays->about.Shown().version, "2.1");  // " 2.1" is written to follow the title
  TFrame frame(0xFFFFFF);
  overlays->Draw(frame.Cr(), TFrame::kWidth, TFrame::kHeight);
  TOverlayRect b = overlays->about.Bounds();
  // Labels in the left column, the project's values beside them.
  EXPECT_GT(frame.DarkPixels({b.x + 10, b.y + kTitleBarHeight + 8, 60, 6 * 18}, 0x80), 100);
  EXPECT_GT(frame.DarkPixels({b.x + 80, b.y + kTitleBarHeight + 8, 150, 6 * 18}), 150);
  TOverlayRect ok = overlays->about.OkRect();
  Send(ButtonEvent(MidX(ok), MidY(ok), true));
  Send(ButtonEvent(MidX(ok), MidY(ok), false));
  EXPECT_FALSE(overlays->FreezesGame());
}

// A UTF-8 game's prints and reports reach the console as they are; a broken
// byte shows as U+FFFD.
TEST_F(PlayerOverlaysTest, ConsoleShowsAUtf8GamesTextAsItIs) {
  gRuntime.scriptEncoding = TScriptEncoding::Utf8;
  overlays->console.Print("café — Zoë — 日本語 — ☃");
  overlays->console.Error("Method naïve\xFF is not defined.", {});
  gRuntime.scriptEncoding = TScriptEncoding::ShiftJis;
  ASSERT_EQ(overlays->console.Lines().size(), 2u);
  EXPECT_EQ(overlays->console.Lines()[0].utf8, "café — Zoë — 日本語 — ☃");
  EXPECT_EQ(overlays->console.Lines()[1].utf8, "Method naïve\uFFFD is not defined.");
}

TEST_F(PlayerOverlaysTest, ConsoleKeepsPrintsAndReportsWithTracesAndScrolls) {
  TConsoleOverlay& console = overlays->console;
  console.Print("Ready");
  console.Error(Sjis("Runtim Error:名前 is not defined."), {"  at Ball (/g/Ball.mevok:3:5)"});
  ASSERT_EQ(console.Lines().size(), 3u);
  EXPECT_EQ(console.Lines()[1].utf8, "Runtim Error:名前 is not defined.");
  EXPECT_EQ(console.Lines()[2].kind, TConsoleLineKind::Trace);

  EXPECT_TRUE(Press(keys::kF9));
  TFrame frame(0xFFFFFF);
  overlays->Draw(frame.Cr(), TFrame::kWidth, TFrame::kHeight);
  // The newest lines sit at the bottom; the top of the game stays clear.
  EXPECT_GT(frame.PixelsOtherThan({0, TFrame::kHeight - 45, 300, 45}, 0x000000), 100);
  EXPECT_EQ(frame.PixelsOtherThan({0, 0, TFrame::kWidth, 100}, 0xFFFFFF), 0);
  // The pointer goes through to the game.
  EXPECT_FALSE(Send(ButtonEvent(10, 390, true)));

  for (int i = 0; i < 50; ++i) console.Print("line " + std::to_string(i));
  EXPECT_TRUE(Press(keys::kPageUp));
  EXPECT_EQ(console.ScrollBack(), 10);
  console.Print("new");  // the view stays on what it shows
  EXPECT_EQ(console.ScrollBack(), 11);
  Press(keys::kPageDown);
  Press(keys::kPageDown);
  EXPECT_EQ(console.ScrollBack(), 0);
  Press(keys::kF9);
  EXPECT_FALSE(Press(keys::kPageUp));  // hidden, the key is the game's
}

TEST_F(PlayerOverlaysTest, ConsoleDropsTheOldestLinesBeyondItsLimit) {
  for (size_t i = 0; i < TConsoleOverlay::kMaxLines + 10; ++i) overlays->console.Print(std::to_string(i));
  EXPECT_EQ(overlays->console.Lines().size(), TConsoleOverlay::kMaxLines);
  EXPECT_EQ(overlays->console.Lines().front().utf8, "10");
}

TErrorReport SyntaxReport() {
  return {"Syntax Error: expected an expression near ';' in Ship.mevok", "Ship.mevok:3:12", "  x = (1 + ;", 12,
          {"  at Ship (/g/Ship.mevok:3:12)"}};
}

TEST_F(PlayerOverlaysTest, ErrorScreenShowsEachReportOnceAndAgainAfterARestart) {
  TErrorScreen& errors = overlays->errors;
  TErrorReport other = SyntaxReport();
  other.message = "Division by zero";
  EXPECT_TRUE(errors.Report(SyntaxReport()));
  EXPECT_TRUE(errors.Visible());
  // The same report again (the page loaded again, a loop) is not news; another
  // one while the screen is open is counted behind it.
  EXPECT_FALSE(errors.Report(SyntaxReport()));
  EXPECT_FALSE(errors.Report(other));
  EXPECT_EQ(errors.MoreCount(), 1);
  EXPECT_EQ(errors.Shown().message, SyntaxReport().message);
  EXPECT_TRUE(Press(keys::kEscape));
  EXPECT_FALSE(errors.Visible());
  EXPECT_FALSE(errors.Report(other));
  // F5 restarts the page: the screen goes, and the page's errors are news again.
  EXPECT_TRUE(errors.Report({"Runtim Error:x", "", "", 0, {}}));
  EXPECT_TRUE(Press(keys::kF5));
  EXPECT_EQ(commands.calls, std::vector<std::string>{"restart"});
  EXPECT_FALSE(errors.Visible());
  EXPECT_TRUE(errors.Report(SyntaxReport()));
}

TEST_F(PlayerOverlaysTest, ErrorScreenCopiesItsTextAndLetsOtherKeysThrough) {
  TErrorScreen& errors = overlays->errors;
  ScriptDialogs().stack.window = &window;
  std::string& copied = window.copied;
  errors.Report(SyntaxReport());
  EXPECT_TRUE(Press(keys::Letter('c'), kModCtrl));
  EXPECT_EQ(copied,
            "Syntax Error: expected an expression near ';' in Ship.mevok\n"
            "Ship.mevok:3:12\n"
            "  x = (1 + ;\n"
            "           ^\n"
            "  at Ship (/g/Ship.mevok:3:12)\n");
  copied.clear();
  EXPECT_TRUE(Press(keys::Letter('c')));
  EXPECT_FALSE(copied.empty());
  // The game's keys reach the game; F9 opens the console over it.
  EXPECT_FALSE(Press(keys::Letter('a')));
  EXPECT_TRUE(Press(keys::kF9));
  EXPECT_TRUE(overlays->ConsoleShown());
  EXPECT_TRUE(errors.Visible());
  // A report without a place has no location, source or caret lines.
  EXPECT_EQ((TErrorReport{"URL must start with http://", "", "", 0, {}}).PlainText(), "URL must start with http://\n");
}

TEST_F(PlayerOverlaysTest, ErrorScreenIsDrawnOverTheGameWithACaretUnderTheColumn) {
  overlays->errors.Report(SyntaxReport());
  TFrame frame(0xFFFFFF);
  overlays->Draw(frame.Cr(), TFrame::kWidth, TFrame::kHeight);
  TOverlayRect b = overlays->errors.Bounds();
  // A panel inset from the edges: the game shows around it.
  EXPECT_EQ(frame.PixelsOtherThan({0, 0, TFrame::kWidth, b.y - 1}, 0xFFFFFF), 0);
  EXPECT_EQ(frame.Pixel(b.x + b.w / 2, b.y + b.h - 30), 0x26303Du);
  // Light text on it: the message at the top, the keys at the bottom.
  auto light = [&frame](const TOverlayRect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) n += (frame.Pixel(x, y) >> 8 & 255) > 0x80;
    return n;
  };
  EXPECT_GT(light({b.x + 4, b.y + 4, b.w - 8, 26}), 100);
  EXPECT_GT(light({b.x + 4, b.y + b.h - 30, b.w - 8, 26}), 100);
  // The caret is red, below the source line, as far in as the eleven
  // characters before column 12 reach in the code font.
  int red = 0, redLeft = TFrame::kWidth;
  for (int y = b.y + 60; y < b.y + b.h - 4; ++y)
    for (int x = b.x + 4; x < b.x + b.w - 4; ++x) {
      uint32_t p = frame.Pixel(x, y);
      if ((p >> 16 & 255) > 0xA0 && (p >> 16 & 255) > (p >> 8 & 255) + 0x50) {
        ++red;
        redLeft = std::min(redLeft, x);
      }
    }
  EXPECT_GT(red, 3);
  cairo_t* cr = MeasureContext();
  UseFont(cr, "monospace", 12, "  x = (1 + ");
  const double before = TextWidth(cr, "  x = (1 + ");
  EXPECT_NEAR(redLeft, b.x + 12 + 8 + before, 4);
}

// A long line is shown from a little before the column, so the caret stays
// on the panel however far in the fault is.
TEST_F(PlayerOverlaysTest, ErrorScreenKeepsTheCaretOfALongLineInView) {
  TErrorReport report = SyntaxReport();
  report.sourceLine = std::string(250, 'x') + ";";
  report.column = 251;
  overlays->errors.Report(report);
  TFrame frame(0xFFFFFF);
  overlays->Draw(frame.Cr(), TFrame::kWidth, TFrame::kHeight);
  TOverlayRect b = overlays->errors.Bounds();
  int red = 0;
  for (int y = b.y + 60; y < b.y + b.h - 4; ++y)
    for (int x = b.x + 4; x < b.x + b.w - 4; ++x) {
      uint32_t p = frame.Pixel(x, y);
      red += (p >> 16 & 255) > 0xA0 && (p >> 16 & 255) > (p >> 8 & 255) + 0x50;
    }
  EXPECT_GT(red, 3);
}

TEST_F(PlayerOverlaysTest, CaptionsPassThroughTheMessageTableOnce) {
  std::map<std::string, std::string> table = {
      {"Cancel", Sjis("キャンセル")}, {"Input", Sjis("入力")}, {"&Yes", Sjis("はい(&Y)")},
      {"E&xit", Sjis("終了(&X)")},   {"&About..", "never"},   {"License", Sjis("ライセンス")},
      {"OK", "never"},               {"Arial", "IPAGothic"}};
  SetMessageLookup([&](std::string_view key) {
    auto it = table.find(std::string(key));
    return it == table.end() ? std::string(key) : it->second;
  });
  RelabelCaptions(ScriptDialogs(), overlays->about, overlays->menu);
  EXPECT_EQ(ScriptDialogs().inputBox.cancelCaption, Sjis("キャンセル"));
  EXPECT_EQ(ScriptDialogs().inputBox.title, Sjis("入力"));
  EXPECT_EQ(ScriptDialogs().inputBox.okCaption, "OK");
  EXPECT_EQ(ScriptDialogs().selectBox.captions[0], Sjis("はい(&Y)"));
  EXPECT_EQ(overlays->about.licenseLabel, Sjis("ライセンス"));
  EXPECT_EQ(overlays->about.licenseHeading, Sjis("ライセンス"));
  const auto& file = overlays->menu.Menus()[0].entries;
  EXPECT_EQ(file.back().caption, Sjis("終了(&X)"));
  EXPECT_EQ(overlays->menu.Menus()[3].entries[1].caption, "&About..");
  // The translated caption is what is drawn.
  ScriptDialogs().inputBox.Open();
  TFrame frame;
  ScriptDialogs().stack.Draw(frame.Cr(), TFrame::kWidth, TFrame::kHeight);
  TOverlayRect cancel = ScriptDialogs().inputBox.CancelRect();
  EXPECT_GT(frame.DarkPixels(cancel), 30);
  Press(keys::kEscape);
}

}  // namespace
}  // namespace mevok::test
