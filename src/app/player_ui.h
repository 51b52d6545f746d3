// The player's overlays put together with what they command: the frame loop
// (pause), the page loader (restart), the cookies (status bar), the help
// target and the project's parameters (about box). What only the window and
// the sound can do (drawing methods, the status bar, writing the PNG, sound
// on and off) is asked of a TCommandTarget: the player's context.
#pragma once
#include <string>

#include "host/dialogs/player_commands.h"
#include "host/dialogs/player_overlays.h"
#include "player_reporter.h"

namespace mevok {

// What the commands do to the window and the sound.
class TCommandTarget {
 public:
  virtual ~TCommandTarget() = default;
  // File > Exit closes the window as its close box does; false when there is
  // no window (the player then ends after this frame).
  virtual bool CloseWindow() = 0;
  virtual void ApplyDrawingMethod(int method) = 0;  // 1 A, 2 B, 3 C
  virtual int CurrentDrawingMethod() const = 0;     // scripts choose one too
  virtual void ShowStatusBar(bool shown) = 0;       // keeping the screen height
  virtual void ShowStatusText(const std::string& utf8) = 0;  // a line on the status bar
  virtual void ShowPausedMark(bool shown) = 0;      // the window's "Paused" mark
  virtual bool WriteScreenshot(const std::string& path) = 0;  // the finished frame as PNG
  virtual void EnableSound(bool on) = 0;            // off stops all sound
};

class TAppCommands : public TPlayerCommands {
 public:
  // What the commands act on; null: each command only keeps its state (and
  // Exit ends the player after this frame).
  TCommandTarget* target = nullptr;
  std::string webPageAddress;  // Help > Web Page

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
  int DrawingMethod() const override { return target ? target->CurrentDrawingMethod() : drawingMethod_; }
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

// The overlays on the script dialogs' stack, commanded by TAppCommands; from
// Start on they see the reporter's prints and reports.
struct TPlayerUi : TReportListener {
  TAppCommands commands;
  TPlayerOverlays overlays;

  TPlayerUi();
  ~TPlayerUi() override;  // the reporter stops feeding the console
  // Once at start-up, after the message table is installed: captions through
  // the table, settings from the cookies, and the console fed by the reporter.
  void Start(TPlayerReporter& reporter);

  // The console sees every print and report, the error screen the shown reports.
  void Seen(std::string_view text, const std::vector<std::string>& trace, bool error) override;
  void ShowError(const TErrorReport& report) override;

 private:
  TPlayerReporter* reporter_ = nullptr;
};

}  // namespace mevok
