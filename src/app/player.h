// The player: start-up (kernel, start-up project, first page) and the frame
// loop, headless on a virtual clock.
#pragma once
#include <csignal>
#include <memory>
#include <string>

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
struct TPlayerContext {
  explicit TPlayerContext(const TOptions& options);
  ~TPlayerContext();
  TPlayerContext(const TPlayerContext&) = delete;
  TPlayerContext& operator=(const TPlayerContext&) = delete;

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
