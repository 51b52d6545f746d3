#include "midi_control.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <string>

extern char** environ;

namespace mevok {

bool TMidiControl::Start(const std::string& program, const std::string& signalFile, bool silent) {
#ifdef __EMSCRIPTEN__
  // A browser runs no MIDI player; Send says so once.
  signalFile_ = "browser";
  return false;
#endif
  signalFile_ = signalFile;
  if (program.empty() || access(program.c_str(), X_OK) != 0) return false;
  std::string parent = std::to_string(getpid());
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(signalFile.c_str()),
                  const_cast<char*>(parent.c_str()), const_cast<char*>(silent ? "silent" : nullptr), nullptr};
  return posix_spawn(&child_, program.c_str(), nullptr, nullptr, argv, environ) == 0;
}

void TMidiControl::Send(char command, const std::string& argument) const {
  if (signalFile_.empty()) return;
#ifdef __EMSCRIPTEN__
  static bool told = false;
  bool play = command == 'P' || command == 'R';
  if (play && !told) std::fputs("mevok: MIDI music is silent in the browser\n", stderr);
  told = told || play;
  return;
#endif
  // Written beside the signal file and renamed over it, so the MIDI player
  // never reads half a command.
  std::string temp = signalFile_ + ".new";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return;
  bool ok = std::fprintf(f, "%c\n%s\n", command, argument.c_str()) > 0;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), signalFile_.c_str()) != 0) std::remove(temp.c_str());
}

void TMidiControl::Stop() {
  if (child_ > 0) {
    Send('X', "");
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
  if (!signalFile_.empty()) std::remove(signalFile_.c_str());
}

}  // namespace mevok
