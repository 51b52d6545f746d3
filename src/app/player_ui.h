// The player's overlays put together with what they command: the frame loop
// (pause), the page loader (restart), the cookies (status bar), the help
// target and the project's parameters (about box). What only the window can
// do (drawing methods, showing the status bar, writing the PNG, sound) is
// reached through the hooks below, which the window fills.
#pragma once
#include <functional>
#include <string>

#include "host/dialogs/player_commands.h"
#include "host/dialogs/player_overlays.h"

namespace mevok {

class TPlayerReporter;

class TAppCommands : public TPlayerCommands {
 public:
  // --- Set by the window and the sound part; empty: the command only keeps its state.
  std::function<void()> closeWindow;                      // empty: the player ends after this frame
  std::function<void(int method)> applyDrawingMethod;     // 1 A, 2 B, 3 C
  std::function<int()> currentDrawingMethod;              // scripts choose one too; empty: the last chosen here
  std::function<void(bool shown)> showStatusBar;          // keeping the screen height
  std::function<void(const std::string& utf8)> statusText;  // a line on the status bar
  std::function<void(bool shown)> pausedMark;             // the window's "Paused" mark
  std::function<bool(const std::string& path)> writeScreenshot;  // the finished frame as PNG
  std::function<void(bool on)> enableSound;               // off stops all sound
  std::string webPageAddress;                             // Help > Web Page

  bool startingUp = false;  // the player sets it while start-up is under way

  // Start-up state: the status bar and the drawing method as the cookies
  // "statusBar" and "drawingMethod" ask.
  void LoadSettings();
  // Once the sound has started (on: it may play): sound stays off when the
  // cookie "sound" is "0". Stores nothing: a missing sound device is no choice.
  void SoundStarted(bool on);

  bool StartingUp() const override { return startingUp; }
  bool DesignMode() const override;
  void Exit() override;
  void TogglePause() override;
  void RestartPage() override;
  void SaveScreenshot() override;
  void ToggleSound() override;
  bool SoundOn() const override { return soundOn_; }
  void SetDrawingMethod(int method) override;
  int DrawingMethod() const override { return currentDrawingMethod ? currentDrawingMethod() : drawingMethod_; }
  void ToggleStatusBar() override;
  bool StatusBarShown() const override { return statusBarShown_; }
  void OpenHelp() override;
  void OpenWebPage() override;
  TAboutInfo About() const override;

 private:
  bool soundOn_ = true;
  int drawingMethod_ = 1;  // A is checked at start
  bool statusBarShown_ = true;
};

// The overlays on the script dialogs' stack, commanded by TAppCommands.
struct TPlayerUi {
  TAppCommands commands;
  TPlayerOverlays overlays;

  TPlayerUi();
  ~TPlayerUi();  // the reporter stops feeding the console
  // Once at start-up, after the message table is installed: captions through
  // the table, settings from the cookies, and the console fed by the reporter.
  void Start(TPlayerReporter& reporter);

 private:
  TPlayerReporter* reporter_ = nullptr;
};

}  // namespace mevok
