/*
 * Turns SIGINT and SIGTERM into a flag on gPlayer that StopRequested polls, so the handler does no
 * closing work itself.
 */
#include "stop_signals.h"

#include <csignal>

#include "player.h"

namespace mevok {

namespace {

void OnStopSignal(int signal) {
  if (gPlayer.stopSignal) {
    // The default action must be back before the raise, or the signal would only return here.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  gPlayer.stopSignal = signal;
}

}  // namespace

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() { return gPlayer.stopSignal != 0; }

}  // namespace mevok
