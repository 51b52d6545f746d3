// The player: start-up (kernel, start-up project, first page) and the frame
// loop, headless on a virtual clock.
#pragma once
#include <csignal>
#include <memory>
#include <string>

#include "graphics/input_events.h"
#include "graphics/mouse.h"
#include "graphics/screen.h"
#include "host/dialogs/overlay_stack.h"
#include "options.h"
#include "player_step.h"
#include "player_ui.h"
#include "screen_wiring.h"
#include "sound/sound_system.h"

namespace mevok {

class TPlayerReporter;

// The running player, built once by StartPlayer: the screen with the
// platform's backends and the input path, the overlays and their commands
// (the dialogs), the sound, and the frame loop inside its step. It outlives
// any one call, so a host that owns the loop (a browser page) keeps it
// between the steps it drives.
//
// It is also what the subsystems ask of the player (player_context.cpp): the
// screen which frame is drawn and what overlays it, the event path whether
// the overlays take an event, the mouse a design step or a turn of the loop,
// the overlays the window's coordinates, text input and clipboard, and the
// menu's commands the window and the sound.
struct TPlayerContext : TScreenHost, TInputFilter, TMouseFrames, TOverlayWindow, TCommandTarget {
  explicit TPlayerContext(const TOptions& options);
  ~TPlayerContext() override;
  TPlayerContext(const TPlayerContext&) = delete;
  TPlayerContext& operator=(const TPlayerContext&) = delete;

  // Points the screen, the event path, the mouse, the dialogs' stack and the
  // commands at this context (once the screen has started); the destructor
  // takes them back.
  void Connect();

  bool DrawingFrame() const override;
  bool OverlayShown() const override;
  void DrawOverlay(cairo_t* cr, int width, int height) override;
  bool Consume(const TInputEvent& e) override;
  void DesignStep() override;
  void RunFrameLoop() override;
  void WindowToGame(int* x, int* y) override;
  void TextInputArea(const TOverlayRect* gameRect) override;
  std::string ClipboardText() override;
  void SetClipboardText(const std::string& utf8) override;
  bool CloseWindow() override;
  void ApplyDrawingMethod(int method) override;
  int CurrentDrawingMethod() const override;
  void ShowStatusBar(bool shown) override;
  void ShowStatusText(const std::string& utf8) override;
  void ShowPausedMark(bool shown) override;
  bool WriteScreenshot(const std::string& path) override;
  void EnableSound(bool on) override;

  const TOptions& options;
  TScreenWiring screen;
  TPlayerUi ui;
  std::unique_ptr<TSoundSystem> sound;
  std::unique_ptr<TPlayerStep> step;
};

// What the running player keeps beside the host services: written by the
// player's start-up and the System natives, read by the player's loop. The
// app library's one global.
struct TPlayerState {
  // System.exit() was called: the loop ends after this frame.
  bool exitRequested = false;
  // The window caption (project title and version) and the help target.
  std::string windowCaption;
  std::string helpTarget;
  // The loop the run drives (its step owns it); the System natives change its
  // period and limit, F3 its autoRun. Null between runs.
  TFrameLoop* frameLoop = nullptr;
  // The stop signal that arrived (SIGINT, SIGTERM), 0 before one: written only
  // by the signal handler, hence its type (stop_signals.cpp).
  volatile std::sig_atomic_t stopSignal = 0;
};
extern TPlayerState gPlayer;

// Start-up up to the first frame: the window (or none), the kernel, the
// sound, the start-up project and its first page. Nothing (after a reason on
// standard error or an error report) when start-up failed.
std::unique_ptr<TPlayerContext> StartPlayer(const TOptions& options, const std::string& home, TPlayerReporter& reporter);
// The end of a run: --screenshot written, the sound stopped. The exit status:
// 0, 1 when the screenshot could not be written, 2 when an error was reported.
int FinishPlayer(std::unique_ptr<TPlayerContext> player, TPlayerReporter& reporter);

// Start, the headless or the window run until it ends, finish. The exit
// status: 0, 1 when start-up failed, 2 when an error was reported (as
// FinishPlayer).
int RunPlayer(const TOptions& options, const std::string& home, TPlayerReporter& reporter);

}  // namespace mevok
