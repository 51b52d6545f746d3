// The script dialogs through their natives, answered by input events as a player
// would give them, and drawn onto a game frame.
#include <gtest/gtest.h>

#include "host/dialogs/dialog_natives.h"
#include "host/dialogs/draw_kit.h"
#include "host/dialogs/script_dialogs.h"
#include "native_harness.h"
#include "overlay_events.h"
#include "runtime/sjis.h"
#include "runtime/string_body.h"
#include "runtime/text_encoding.h"

namespace mevok::test {
namespace {

// Plays both sides of a script dialog: the game's calls go through the native tables, declared as
// classes in a harness, and the player's answers go as input events to the overlay stack. The two
// sides meet in ScriptDialogs(), state shared by the whole process, which is reset before and
// after each test. A typical test opens a dialog with a native, sends events, then reads the
// status or text back with another native. Where looks matter, the stack is drawn on a TFrame and
// pixels are counted, so the checks do not depend on exact glyph shapes.
class ScriptDialogsTest : public ::testing::Test {
 public:
  void SetUp() override {
    ResetScriptDialogs();
    // The order here fixes the indexes that Input, Select and Editor use: 0, 1 and 2.
    for (const TNativeTable* dialog : {&kInputBoxNatives, &kSelectBoxNatives, &kTextEditorNatives}) {
      const TNativeTable& table = *dialog;
      std::string name(table.className);
      // Keeps what follows the last dot. With no dot, rfind gives npos, npos + 1 wraps to 0, and
      // the whole name stays.
      name = name.substr(name.rfind('.') + 1);
      TClassRecord* cls = h.DeclareClass(name, {});
      for (const TNativeBinding& b : table.natives) h.k.AddNative(cls, std::string(b.name), b.function);
      classes.push_back(cls);
    }
  }
  void TearDown() override {
    ResetScriptDialogs();
    // The encoding is global and some tests switch it to UTF-8; setting it back here also covers a
    // test that ends early.
    gRuntime.scriptEncoding = TScriptEncoding::ShiftJis;
  }

  TValue Input(const char* native, std::vector<TValue> args = {}) { return h.Call(classes[0], native, args); }
  TValue Select(const char* native, std::vector<TValue> args = {}) { return h.Call(classes[1], native, args); }
  TValue Editor(const char* native, std::vector<TValue> args = {}) { return h.Call(classes[2], native, args); }

  // True means an overlay consumed the event; false means it is left for the game.
  bool Send(const TInputEvent& e) { return ScriptDialogs().stack.HandleEvent(e); }
  void Type(const std::string& utf8) { Send(TextEvent(utf8)); }
  void Press(int key) {
    Send(KeyEvent(key));
    Send(KeyEvent(key, false));
  }
  void Click(int x, int y) {
    Send(ButtonEvent(x, y, true));
    Send(ButtonEvent(x, y, false));
  }
  void Click(const TOverlayRect& r) { Click(MidX(r), MidY(r)); }
  // Draws the overlays over a frame, as the window does after each game frame.
  void DrawOn(TFrame& frame) { ScriptDialogs().stack.Draw(frame.Cr(), TFrame::kWidth, TFrame::kHeight); }

  TOverlayRect OkRect() const { return ScriptDialogs().inputBox.OkRect(); }
  TOverlayRect CancelRect() const { return ScriptDialogs().inputBox.CancelRect(); }
  TOverlayRect SelectButton(int i) const { return ScriptDialogs().selectBox.ButtonRect(i); }

  static std::string Text(const TValue& v) { return TextOf(v); }

  TNativeHarness h;
  std::vector<TClassRecord*> classes;  // InputBox, SelectBox, TextEditor
};

// --- Input box ----------------------------------------------------------------

TEST_F(ScriptDialogsTest, InputBoxAnswers) {
  struct Case {
    const char* name;
    std::function<void(ScriptDialogsTest&)> answer;
    // What _n_getStatus gives once answered: 1 for accepted, 2 for cancelled. An open, unanswered
    // box gives 0.
    int status;
  };
  // In the Tab case the focus goes from the field to OK and then to Cancel, so Enter there cancels
  // instead of accepting.
  const Case cases[] = {
      {"typing and Enter", [](ScriptDialogsTest& t) { t.Type("Taro"); t.Press(keys::kReturn); }, 1},
      {"Escape", [](ScriptDialogsTest& t) { t.Type("Taro"); t.Press(keys::kEscape); }, 2},
      {"the OK button", [](ScriptDialogsTest& t) { t.Type("Taro"); t.Click(t.OkRect()); }, 1},
      {"the Cancel button", [](ScriptDialogsTest& t) { t.Click(t.CancelRect()); }, 2},
      {"the close box", [](ScriptDialogsTest& t) { t.Click(CloseBoxOf(ScriptDialogs().inputBox.Bounds())); }, 2},
      {"Tab to Cancel, then Enter", [](ScriptDialogsTest& t) { t.Press(keys::kTab); t.Press(keys::kTab); t.Press(keys::kReturn); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetScriptDialogs();
    Input("_n_open", {TValue::Null(), TValue::Null(), h.Str("")});
    // Read in the same frame it opened: unanswered.
    EXPECT_EQ(ToInt(Input("_n_getStatus")), 0);
    c.answer(*this);
    EXPECT_EQ(ToInt(Input("_n_getStatus")), c.status);
    EXPECT_FALSE(ScriptDialogs().inputBox.Visible());
    if (c.status == 1) {
      EXPECT_EQ(Text(Input("_n_getText")), "Taro");
    }
  }
}

TEST_F(ScriptDialogsTest, InputBoxKeepsWhatNullLeavesAndItsStatusUntilReopened) {
  Input("_n_open", {h.Str("Your name"), h.Str("Name:"), h.Str("Hanako")});
  // A null argument leaves the title, label or text of the previous call as it was.
  Input("_n_open", {TValue::Null(), TValue::Null(), TValue::Null()});
  TInputBox& box = ScriptDialogs().inputBox;
  EXPECT_EQ(box.title, "Your name");
  EXPECT_EQ(box.label, "Name:");
  EXPECT_EQ(Text(Input("_n_getText")), "Hanako");
  Press(keys::kEscape);
  EXPECT_EQ(ToInt(Input("_n_getStatus")), 2);
  // Reading the status does not clear it; a script may ask as often as it likes until the box is
  // opened again.
  EXPECT_EQ(ToInt(Input("_n_getStatus")), 2);
  Input("_n_open");  // no arguments at all: everything stays
  EXPECT_EQ(ToInt(Input("_n_getStatus")), 0);
  EXPECT_EQ(box.title, "Your name");
}

TEST_F(ScriptDialogsTest, InputBoxEditsShiftJisTextTypedThroughAnInputMethod) {
  Input("_n_open", {TValue::Null(), TValue::Null(), h.Str(Sjis("名前"))});
  // The composition shows but is no text until committed.
  Send(EditingEvent("たろう"));
  EXPECT_EQ(Text(Input("_n_getText")), Sjis("名前"));
  Send(KeyEvent(keys::kBackspace));  // belongs to the input method while composing
  // Committing ends the composition and inserts at the caret, which began at the end: 名前 becomes
  // 名前太郎. Two steps left put the caret before 太, Backspace takes 前, and Home with "a" gives a名太郎.
  Type("太郎");
  Press(keys::kLeft);
  Press(keys::kLeft);
  Press(keys::kBackspace);  // removes 前, a whole character
  Press(keys::kHome);
  Type("a");
  Press(keys::kEnd);
  Press(keys::kDelete);  // nothing after the caret
  EXPECT_EQ(Text(Input("_n_getText")), Sjis("a名太郎"));
  Press(keys::kReturn);
  EXPECT_EQ(ToInt(Input("_n_getStatus")), 1);
}

TEST_F(ScriptDialogsTest, AClickInTheTextPlacesTheCaret) {
  Editor("_n_setText", {h.Str("abcdef\r\nxyz")});
  // The arguments are x, y, width, height, font, font size and a last one that is 0 for an editor
  // of several lines and 1 for a single line.
  Editor("_n_edit", {TValue::Int(0), TValue::Int(0), TValue::Int(300), TValue::Int(100), h.Str("monospace"),
                     TValue::Int(12), TValue::Int(0)});
  TFrame frame;
  DrawOn(frame);
  // Left of everything: the start of the line clicked; far right: its end.
  Click(1, 5);
  Type("<");
  // The last column of the 300 wide editor, far beyond the text, so the caret goes to the end of
  // the line and not of the whole text.
  Click(299, 5);
  Type(">");
  DrawOn(frame);
  Click(1, 30);  // the second line
  Type("^");
  EXPECT_EQ(Text(Editor("_n_getText")), "<abcdef>\r\n^xyz");

  Input("_n_open", {TValue::Null(), TValue::Null(), h.Str("12345")});
  DrawOn(frame);
  TOverlayRect field = ScriptDialogs().inputBox.FieldRect();
  // Just inside the field, left of the first digit, so the caret lands before the whole text.
  Click(field.x + 1, MidY(field));
  Type("0");
  EXPECT_EQ(Text(Input("_n_getText")), "012345");
}

TEST_F(ScriptDialogsTest, AHeldEnterDoesNotAnswerTheBoxItOpened) {
  Input("_n_open");
  // The last argument marks an automatic repeat. The Enter that made the game open the box may
  // still be held down, and its repeats must not accept the box at once.
  Send(KeyEvent(keys::kReturn, true, 0, true));
  EXPECT_EQ(ToInt(Input("_n_getStatus")), 0);
  EXPECT_TRUE(ScriptDialogs().inputBox.Visible());
}

TEST_F(ScriptDialogsTest, KeysStillReachTheGameButTypedTextDoesNot) {
  Input("_n_open");
  // A key press and the text it types are separate events: the press is left for the game while
  // the text goes to the box.
  EXPECT_FALSE(Send(KeyEvent(keys::Letter('a'))));
  EXPECT_TRUE(Send(TextEvent("a")));
  // A click on the game screen goes to the game, which takes the focus.
  EXPECT_FALSE(Send(ButtonEvent(2, 2, true)));
  EXPECT_FALSE(ScriptDialogs().inputBox.Focused());
  // Without the focus the box leaves text to the game too, so its own text is still "a" below.
  EXPECT_FALSE(Send(TextEvent("b")));
  EXPECT_EQ(Text(Input("_n_getText")), "a");
  // A press on the game released over the box is the game's release.
  TOverlayRect box = ScriptDialogs().inputBox.Bounds();
  EXPECT_FALSE(Send(ButtonEvent(box.x + 5, box.y + 40, false)));
  // A click on the box gives it back.
  EXPECT_TRUE(Send(ButtonEvent(box.x + 5, box.y + 40, true)));
  EXPECT_TRUE(ScriptDialogs().inputBox.Focused());
}

TEST_F(ScriptDialogsTest, ADialogMovesByItsTitleBarAndStaysOnTheGameArea) {
  Input("_n_open");
  TOverlayRect start = ScriptDialogs().inputBox.Bounds();
  // A point 5 pixels down lies in the title bar, where a press starts a drag. The box then moves
  // by as much as the pointer does, here 100 left and 50 down.
  Send(ButtonEvent(start.x + 30, start.y + 5, true));
  Send(MotionEvent(start.x + 30 - 100, start.y + 5 + 50, kHeldLeft));
  Send(ButtonEvent(start.x + 30 - 100, start.y + 5 + 50, false));
  TOverlayRect moved = ScriptDialogs().inputBox.Bounds();
  EXPECT_EQ(moved.x, start.x - 100);
  EXPECT_EQ(moved.y, start.y + 50);
  // Pressing and releasing on the title bar is no answer.
  EXPECT_EQ(ToInt(Input("_n_getStatus")), 0);
  // Dragged far off, its title bar stays on the area.
  Send(ButtonEvent(moved.x + 30, moved.y + 5, true));
  Send(MotionEvent(-2000, 5000, kHeldLeft));
  Send(ButtonEvent(-2000, 5000, false));
  TOverlayRect kept = ScriptDialogs().inputBox.Bounds();
  EXPECT_EQ(kept.x, 0);
  // The pointer's y of 5000 is cut so that exactly the title bar still fits above the lower edge
  // of the 400 high frame.
  EXPECT_EQ(kept.y, TFrame::kHeight - kTitleBarHeight);
}

// A Shift-JIS game would get '?' for a character CP932 lacks: the box leaves
// it out, keeps the rest of what was typed or pasted, and says so in its
// status line until the next typing takes everything.
TEST_F(ScriptDialogsTest, InputBoxOfAShiftJisGameRefusesWhatItCannotStore) {
  Input("_n_open", {TValue::Null(), TValue::Null(), h.Str("")});
  TOverlayRect b = ScriptDialogs().inputBox.Bounds();
  // The strip between the field and the buttons, where the box reports refused characters. It must
  // be plain background first, or the later count would prove nothing.
  TOverlayRect status{b.x + 8, b.y + kTitleBarHeight + 50, 200, 16};
  TFrame before;
  DrawOn(before);
  EXPECT_EQ(before.PixelsOtherThan(status, 0xF0F0F0), 0);

  Type("Zoë 太郎 ☃");
  // Only ë and ☃ are left out. The spaces around them stay, so the text ends in a space, and
  // Refused() lists the two in the order they were typed.
  EXPECT_EQ(Text(Input("_n_getText")), Sjis("Zo 太郎 "));
  EXPECT_EQ(ScriptDialogs().inputBox.Refused(), "ë☃");
  TFrame refused;
  DrawOn(refused);
  EXPECT_GT(refused.PixelsOtherThan(status, 0xF0F0F0), 20);

  // Typing something that can be stored empties the list of refused characters; the text already
  // accepted is kept.
  Type("e");
  EXPECT_EQ(ScriptDialogs().inputBox.Refused(), "");
  EXPECT_EQ(Text(Input("_n_getText")), Sjis("Zo 太郎 e"));
}

// A UTF-8 game takes every character, typed or committed by the input method.
TEST_F(ScriptDialogsTest, InputBoxOfAUtf8GameTakesEveryCharacter) {
  // Set before the box opens, because the game's strings are given in this encoding from the first
  // call on.
  gRuntime.scriptEncoding = TScriptEncoding::Utf8;
  Input("_n_open", {h.Str("¿Nombre?"), h.Str("Señor:"), h.Str("café")});
  Send(EditingEvent("ぞえ"));
  // The composition is still uncommitted, so the script sees the old text.
  EXPECT_EQ(Text(Input("_n_getText")), "café");
  Type(" Zoë ☃ 😀");
  EXPECT_EQ(Text(Input("_n_getText")), "café Zoë ☃ 😀");
  EXPECT_EQ(ScriptDialogs().inputBox.Refused(), "");
  Press(keys::kBackspace);  // the emoji as a whole
  EXPECT_EQ(Text(Input("_n_getText")), "café Zoë ☃ ");
  Editor("_n_edit", {TValue::Int(0), TValue::Int(0), TValue::Int(200), TValue::Int(20), h.Str("Arial"),
                     TValue::Int(12), TValue::Int(1)});
  // Here the text is set while the editor is already open; the other tests set it beforehand.
  Editor("_n_setText", {h.Str("日本語 — ☃")});
  EXPECT_EQ(Text(Editor("_n_getText")), "日本語 — ☃");
  gRuntime.scriptEncoding = TScriptEncoding::ShiftJis;
}

TEST_F(ScriptDialogsTest, InputBoxCaptionsAreDrawn) {
  TFrame frame;
  TFrame empty;
  Input("_n_open", {h.Str("Title"), h.Str("Label"), h.Str("Text")});
  DrawOn(frame);
  TOverlayRect b = ScriptDialogs().inputBox.Bounds();
  // The client area plus 2 pixels for the frame.
  EXPECT_EQ(b.w, TInputBox::kClientWidth + 2);
  // Title bar, label, field and both buttons carry ink where they belong.
  EXPECT_GT(frame.PixelsOtherThan({b.x + 4, b.y + 4, 60, 14}, 0x2B579A), 10);
  EXPECT_GT(frame.DarkPixels({b.x + 8, b.y + kTitleBarHeight + 6, 60, 18}), 10);
  EXPECT_GT(frame.DarkPixels({b.x + 10, b.y + kTitleBarHeight + 30, 60, 17}), 10);
  // The two buttons are in one row, so their captions are looked for at the same height, OK to the
  // left of Cancel.
  EXPECT_GT(frame.DarkPixels({b.x + 140, b.y + kTitleBarHeight + 72, 40, 17}), 5);
  EXPECT_GT(frame.DarkPixels({b.x + 220, b.y + kTitleBarHeight + 72, 50, 17}), 5);
  // Nothing outside the box.
  EXPECT_EQ(frame.PixelsOtherThan({0, 0, TFrame::kWidth, b.y}, 0), 0);
}

// --- Selection box ------------------------------------------------------------

TEST_F(ScriptDialogsTest, SelectBoxWithFiveArgumentsDoesNothing) {
  // The call takes six arguments: message, title and four captions. With one missing it is ignored
  // as a whole, so not even the message is stored.
  Select("_n_open", {h.Str("Sure?"), h.Str("Q"), h.Str("Yes"), h.Str("No"), h.Str("Maybe")});
  EXPECT_FALSE(ScriptDialogs().selectBox.Visible());
  EXPECT_EQ(ScriptDialogs().selectBox.message, "");
}

TEST_F(ScriptDialogsTest, SelectBoxAnswers) {
  struct Case {
    const char* name;
    std::function<void(ScriptDialogsTest&)> answer;
    // The number of the button pressed, counted from 1, or -1 for the close box, which differs
    // from Escape here. An unanswered box gives 0.
    int status;
  };
  const Case cases[] = {
      {"Enter presses the default", [](ScriptDialogsTest& t) { t.Press(keys::kReturn); }, 1},
      {"Escape answers with button 2", [](ScriptDialogsTest& t) { t.Press(keys::kEscape); }, 2},
      {"the close box", [](ScriptDialogsTest& t) { t.Click(CloseBoxOf(ScriptDialogs().selectBox.Bounds())); }, -1},
      {"a click on the fourth button", [](ScriptDialogsTest& t) { t.Click(t.SelectButton(3)); }, 4},
      {"arrows then Enter", [](ScriptDialogsTest& t) { t.Press(keys::kRight); t.Press(keys::kReturn); }, 2},
      {"the marked letter", [](ScriptDialogsTest& t) { t.Press(keys::Letter('n')); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetScriptDialogs();
    // The third caption is null, so that button is hidden, yet "Later" still answers with 4:
    // buttons keep their argument position. The & marks the letter that presses a button, so N
    // answers with 2.
    Select("_n_open", {h.Str("Save the game?"), h.Str("Save"), h.Str("&Yes"), h.Str("&No"), TValue::Null(),
                       h.Str("Later")});
    EXPECT_EQ(ToInt(Select("_n_getStatus")), 0);
    c.answer(*this);
    EXPECT_EQ(ToInt(Select("_n_getStatus")), c.status);
    EXPECT_FALSE(ScriptDialogs().selectBox.Visible());
  }
}

TEST_F(ScriptDialogsTest, SelectBoxHidesAButtonWhoseCaptionIsNull) {
  Select("_n_open", {h.Str("Go on?"), h.Str("Q"), h.Str("Yes"), h.Str("No"), TValue::Null(), h.Str("Later")});
  const TSelectBox& box = ScriptDialogs().selectBox;
  EXPECT_TRUE(box.shown[0] && box.shown[1] && box.shown[3]);
  EXPECT_FALSE(box.shown[2]);
  // Three buttons are drawn side by side, with their captions.
  TFrame frame;
  DrawOn(frame);
  for (int i : {0, 1, 3}) EXPECT_GT(frame.DarkPixels(SelectButton(i)), 5) << i;
  // A hidden button takes no room in the row.
  EXPECT_EQ(SelectButton(2).w, 0);
  // Tab skips the hidden button.
  Press(keys::kTab);
  Press(keys::kTab);
  Press(keys::kReturn);
  // The focus starts on button 1, the first Tab moves it to 2, and the second passes over the
  // hidden 3 to reach 4.
  EXPECT_EQ(ToInt(Select("_n_getStatus")), 4);
}

TEST_F(ScriptDialogsTest, SelectBoxMessageIsDrawnAndSizesTheBox) {
  Select("_n_open", {h.Str("A rather long question that needs a wider box"), h.Str("Q"), h.Str("Yes"), h.Str("No"),
                     TValue::Null(), TValue::Null()});
  TOverlayRect wide = ScriptDialogs().selectBox.Bounds();
  TFrame frame;
  DrawOn(frame);
  EXPECT_GT(frame.DarkPixels({wide.x + 16, wide.y + kTitleBarHeight + 16, wide.w - 32, 16}), 40);
  // Opening again measures the new message, so the box shrinks. Widths are compared with each
  // other because the exact numbers depend on the fonts installed.
  Select("_n_open", {h.Str("Ok?"), h.Str("Q"), h.Str("Yes"), h.Str("No"), TValue::Null(), TValue::Null()});
  EXPECT_LT(ScriptDialogs().selectBox.Bounds().w, wide.w);
}

// --- Text editor --------------------------------------------------------------

TEST_F(ScriptDialogsTest, TextEditorTextStaysReadableAfterItClosed) {
  Editor("_n_setText", {h.Str("abc")});
  Editor("_n_edit", {TValue::Int(20), TValue::Int(30), TValue::Int(200), TValue::Int(100), h.Str("IPAGothic"),
                     TValue::Int(12), TValue::Int(1)});
  EXPECT_EQ(ToInt(Editor("_n_isEditing")), 1);
  TOverlayRect r = ScriptDialogs().textEditor.Bounds();
  EXPECT_EQ(r.x, 20);
  EXPECT_EQ(r.y, 30);
  EXPECT_LT(r.h, 100);  // the one-line field is as high as its font
  Type("de");
  // A click elsewhere takes the focus away, which closes it.
  EXPECT_FALSE(Send(ButtonEvent(500, 380, true)));
  EXPECT_EQ(ToInt(Editor("_n_isEditing")), 0);
  EXPECT_FALSE(ScriptDialogs().textEditor.Visible());
  // The text belongs to the editor and not to its time on screen, so a script can fetch it after
  // noticing that editing has ended.
  EXPECT_EQ(Text(Editor("_n_getText")), "abcde");
}

TEST_F(ScriptDialogsTest, LeavingThePlayersWindowClosesTheEditorButNotTheInputBox) {
  auto window = [](TEventKind what) {
    TInputEvent e;
    e.kind = what;
    return e;
  };
  Editor("_n_edit", {TValue::Int(0), TValue::Int(0), TValue::Int(300), TValue::Int(20), h.Str("Sans"),
                     TValue::Int(10), TValue::Int(1)});
  Send(window(TEventKind::FocusLost));
  // Coming back to the window does not reopen the editor; losing the focus ended the editing for
  // good.
  Send(window(TEventKind::FocusGained));
  EXPECT_EQ(ToInt(Editor("_n_isEditing")), 0);
  Input("_n_open");
  // The input box only gives up the focus for a while. It stays unanswered and takes the focus
  // again when the window does.
  Send(window(TEventKind::FocusLost));
  EXPECT_FALSE(ScriptDialogs().inputBox.Focused());
  Send(window(TEventKind::FocusGained));
  EXPECT_TRUE(ScriptDialogs().inputBox.Focused());
  EXPECT_EQ(ToInt(Input("_n_getStatus")), 0);
}

TEST_F(ScriptDialogsTest, TextEditorMemoKeepsLinesAndClosesWhenAnotherDialogOpens) {
  Editor("_n_setText", {h.Str("one\r\ntwo")});
  Editor("_n_edit", {TValue::Int(0), TValue::Int(0), TValue::Int(300), TValue::Int(120), h.Str("Sans"),
                     TValue::Int(10), TValue::Int(0)});
  EXPECT_EQ(ScriptDialogs().textEditor.Bounds().h, 120);
  // The caret starts after "two", so Enter adds "\r\n" there and "three" forms a third line. Up
  // and Home lead to the start of "two", where ">" goes in.
  Press(keys::kReturn);
  Type("three");
  Press(keys::kUp);
  Press(keys::kHome);
  Type(">");
  EXPECT_EQ(Text(Editor("_n_getText")), "one\r\n>two\r\nthree");
  // Opening another dialog ends the editing, but what was typed so far is kept.
  Input("_n_open");
  EXPECT_EQ(ToInt(Editor("_n_isEditing")), 0);
  EXPECT_EQ(Text(Editor("_n_getText")), "one\r\n>two\r\nthree");
}

TEST_F(ScriptDialogsTest, TextEditorEscapeEndsEditingAndSevenArgumentsAreNeeded) {
  // Six arguments, one too few: the call is ignored and no editing starts.
  Editor("_n_edit", {TValue::Int(0), TValue::Int(0), TValue::Int(300), TValue::Int(120), h.Str("Sans"),
                     TValue::Int(10)});
  EXPECT_EQ(ToInt(Editor("_n_isEditing")), 0);
  Editor("_n_edit", {TValue::Int(0), TValue::Int(0), TValue::Int(300), TValue::Int(120), h.Str("Sans"),
                     TValue::Int(10), TValue::Int(1)});
  EXPECT_EQ(ToInt(Editor("_n_isEditing")), 1);
  Press(keys::kEscape);
  EXPECT_EQ(ToInt(Editor("_n_isEditing")), 0);
}

TEST_F(ScriptDialogsTest, TextEditorDrawsItsTextAndComposition) {
  Editor("_n_setText", {h.Str("Hello")});
  Editor("_n_edit", {TValue::Int(100), TValue::Int(100), TValue::Int(200), TValue::Int(20), h.Str("IPAGothic"),
                     TValue::Int(12), TValue::Int(1)});
  TOverlayRect r = ScriptDialogs().textEditor.Bounds();
  TFrame before;
  DrawOn(before);
  // The ink of "Hello" alone is the base count. The composition must add more than 20 dark pixels
  // to it within the same rectangle, measured on a fresh frame so nothing drawn earlier is
  // counted.
  int ink = before.DarkPixels(r);
  EXPECT_GT(ink, 20);
  Send(EditingEvent("にほんご"));
  TFrame composing;
  DrawOn(composing);
  EXPECT_GT(composing.DarkPixels(r), ink + 20);
}

}  // namespace
}  // namespace mevok::test
