#include "midi_control.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

extern char** environ;

namespace mevok {

void TMidiControl::Configure(TLocate locate, bool silent) {
  locate_ = std::move(locate);
  silent_ = silent;
}

void TMidiControl::SetSignalFile(const std::string& path) {
  places_ = {std::string(), path};
  located_ = true;
}

void TMidiControl::Locate() {
  if (located_) return;
  located_ = true;
  if (locate_) places_ = locate_();
}

void TMidiControl::Launch() {
  launched_ = true;
  const std::string& program = places_.program;
  if (program.empty() || access(program.c_str(), X_OK) != 0) return;
  std::string parent = std::to_string(getpid());
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(places_.signalFile.c_str()),
                  parent.data(), const_cast<char*>("pending"), const_cast<char*>(silent_ ? "silent" : nullptr),
                  nullptr};
  if (posix_spawn(&child_, program.c_str(), nullptr, nullptr, argv, environ) != 0) child_ = 0;
}

void TMidiControl::Send(char command, const std::string& argument) {
#ifdef __EMSCRIPTEN__
  // A browser runs no MIDI player.
  static bool told = false;
  bool play = command == 'P' || command == 'R';
  if (play && !told) std::fputs("mevok: MIDI music is silent in the browser\n", stderr);
  told = told || play;
  (void)argument;
#else
  bool play = command == 'P' || command == 'R';
  if (!launched_ && !play) return;
  Locate();
  if (places_.signalFile.empty()) return;
  // Written before the start, so the MIDI player finds it waiting.
  Write(command, argument);
  if (!launched_) Launch();
#endif
}

void TMidiControl::Write(char command, const std::string& argument) const {
  // Written beside the signal file and renamed over it, so the MIDI player
  // never reads half a command.
  const std::string& file = places_.signalFile;
  std::string temp = file + ".new";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return;
  bool ok = std::fprintf(f, "%c\n%s\n", command, argument.c_str()) > 0;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), file.c_str()) != 0) std::remove(temp.c_str());
}

void TMidiControl::Stop() {
  if (child_ > 0) {
    Write('X', "");
    // It looks at the signal file ten times a second; SIGUSR1 makes it look
    // now (one not yet listening simply ends). One busy reading the sound
    // font a first file needs and not answering within three seconds is ended.
    kill(child_, SIGUSR1);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (waitpid(child_, nullptr, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= until) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    child_ = 0;
  }
  if (located_ && !places_.signalFile.empty()) std::remove(places_.signalFile.c_str());
}

}  // namespace mevok
