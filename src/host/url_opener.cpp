/*
 * Starts the opener as a child process and keeps its id in one shared list until waitpid has
 * collected it. Each OpenUrl first collects the children that have ended, so they do not pile up
 * as zombies.
 */
#include "host/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

// The C library's environment, handed on to the opener it starts.
extern char** environ;

namespace mevok {

namespace {

std::vector<pid_t>& Running() {
  static std::vector<pid_t> running;
  return running;
}

}  // namespace

std::string UrlOpenerCommand() {
  const char* opener = std::getenv("MEVOK_URL_OPENER");
  return opener && *opener ? opener : "xdg-open";
}

pid_t OpenUrl(const std::string& url) {
  ReapUrlOpeners();
  // A local copy, because argv needs writable characters.
  std::string command = UrlOpenerCommand();
  std::vector<char*> argv = {command.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = -1;
  if (posix_spawnp(&pid, command.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  Running().push_back(pid);
  return pid;
}

void ReapUrlOpeners(bool wait) {
  auto& running = Running();
  for (size_t i = 0; i < running.size();) {
    int status;
    pid_t r;
    do {
      r = waitpid(running[i], &status, wait ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    // Zero comes only from WNOHANG. The index moves on only here, since erasing shifts the next id
    // into place.
    if (r == 0) {
      ++i;  // still running
    } else {
      running.erase(running.begin() + static_cast<long>(i));  // ended, or not ours any more
    }
  }
}

}  // namespace mevok
