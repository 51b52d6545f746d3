#include "stop_signals.h"

#include <csignal>

namespace mevok {

namespace {

volatile std::sig_atomic_t gStopSignal = 0;

void OnStopSignal(int signal) {
  if (gStopSignal) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  gStopSignal = signal;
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

bool StopRequested() { return gStopSignal != 0; }

}  // namespace mevok
