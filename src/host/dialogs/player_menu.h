// The player's menu, drawn as a bar along the top of the game area with one
// drop-down open (F10 or Alt), or as one pop-up list at the pointer. It is
// modal: while it is open the game does not run and sees no key presses. It
// only picks a command; TPlayerKeys carries it out.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "overlay.h"
#include "overlay_stack.h"

namespace mevok {

enum class TMenuCommand {
  None, Screenshot, Exit, PauseResume, RestartPage, Sound, MethodA, MethodB, MethodC,
  StatusBar, Console, Help, About, WebPage
};

struct TMenuEntry {
  std::string caption;   // Shift-JIS, with an "&" before the marked letter
  std::string shortcut;  // shown at the right, e.g. "F3"
  TMenuCommand command = TMenuCommand::None;
  bool separator = false;
  bool heading = false;  // a caption over the entries that follow (not chosen itself)
  bool keepCaption = false;  // not relabelled by the message table
};

struct TMenu {
  std::string caption;
  std::vector<TMenuEntry> entries;
};

// What the menu's entries do: the player's overlays.
class TMenuHandler {
 public:
  virtual ~TMenuHandler() = default;
  // The chosen command, after the menu closed.
  virtual void Run(TMenuCommand command) = 0;
  // Whether an entry shows a check mark.
  virtual bool Checked(TMenuCommand command) const = 0;
};

class TPlayerMenu : public TOverlay {
 public:
  explicit TPlayerMenu(TOverlayStack& stack);

  // Null: a choice does nothing and no entry is checked.
  TMenuHandler* handler = nullptr;

  void OpenBar();
  void OpenPopup(int x, int y);
  void Dismiss() { Close(); }

  const std::vector<TMenu>& Menus() const { return menus_; }
  // Passes every caption that is a key of the message table through `lookup`.
  void Relabel(const std::function<std::string(const std::string&)>& lookup);

  void Draw(cairo_t* cr) override;
  TOverlayRect Bounds() const override { return {0, 0, AreaWidth(), AreaHeight()}; }
  bool HandleEvent(const TInputEvent& e) override;
  bool Modal() const override { return true; }

  // Layout, public for the tests that click entries.
  static constexpr int kBarHeight = 20, kEntryHeight = 20, kSeparatorHeight = 7;
  TOverlayRect TitleRect(int menu) const;
  TOverlayRect EntryRect(int entry) const;  // of the open list

 private:
  const std::vector<TMenuEntry>& OpenEntries() const;
  TOverlayRect ListRect() const;
  bool Selectable(int entry) const;
  void MoveSelection(int step);
  void Choose(int entry);
  int EntryAt(int x, int y) const;

  TOverlayStack& stack_;
  std::vector<TMenu> menus_;
  std::vector<TMenuEntry> popupEntries_;
  bool popup_ = false;
  int popupX_ = 0, popupY_ = 0;
  int open_ = 0;       // the open drop-down of the bar
  int selected_ = -1;  // the highlighted entry of the open list
  bool altArmed_ = false;  // Alt is down with no other key: its release closes the menu
};

}  // namespace mevok
