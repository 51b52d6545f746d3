// What the player's menu and its keys ask of the rest of the player. The
// window, the frame loop and the page loader implement it; the menu only knows
// these operations and the state they report.
#pragma once
#include <string>

namespace mevok {

// The project's parameters the about box shows (Shift-JIS).
struct TAboutInfo {
  std::string title, version, author, mail, url, license, appId;
};

class TPlayerCommands {
 public:
  virtual ~TPlayerCommands() = default;

  // Start-up is under way: commands that open or change things are ignored.
  virtual bool StartingUp() const = 0;
  virtual bool DesignMode() const = 0;

  virtual void Exit() = 0;                  // File > Exit: closes the window
  virtual void TogglePause() = 0;           // F3: the frame loop's automatic execution
  virtual void RestartPage() = 0;           // F5: the current page again, with changed classes recompiled
  virtual void SaveScreenshot() = 0;        // F12: the game area as PNG, told on the status bar
  virtual void ToggleSound() = 0;           // Options > Sound
  virtual bool SoundOn() const = 0;
  virtual void SetDrawingMethod(int method) = 0;  // 1, 2, 3 for A, B, C
  virtual int DrawingMethod() const = 0;
  virtual void ToggleStatusBar() = 0;       // Options > Show Status Bar; stores the cookie
  virtual bool StatusBarShown() const = 0;
  virtual void OpenHelp() = 0;              // F1: the help file or page
  virtual void OpenWebPage() = 0;           // Help > the product's web page
  virtual TAboutInfo About() const = 0;
};

}  // namespace mevok
