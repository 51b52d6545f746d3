// The desktop's shell on Linux, for the desktop and the headless backends:
// addresses go to an opener program (xdg-open) started with an argument
// vector, never through a shell; the folders follow the XDG base-directory
// rules, and the pictures folder is what xdg-user-dir names.
#include "platform/shell.h"
#include "platform/shell_pictures.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

// The C library's environment, handed on to the programs started.
extern char** environ;

namespace mevok {

namespace {

std::vector<pid_t>& RunningOpeners() {
  static std::vector<pid_t> running;
  return running;
}

// The standard output of a program run with an argument vector; false when it
// could not run or did not exit with 0.
bool RunForOutput(const char* program, char* const argv[], std::string* out) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    return false;
  }
  char buffer[512];
  ssize_t n;
  // A folder name is short; anything beyond this is no answer worth reading.
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0 && out->size() < 4096) out->append(buffer, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// The folder xdg-user-dir names, or empty when it is missing, fails, or names
// no existing folder other than the home folder itself (its answer when the
// user has none).
std::string ShellPicturesFolder() {
  char program[] = "xdg-user-dir";
  char which[] = "PICTURES";
  char* argv[] = {program, which, nullptr};
  std::string out;
  if (!RunForOutput(program, argv, &out)) return "";
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  if (out.empty() || out.find('\n') != std::string::npos) return "";
  const char* home = std::getenv("HOME");
  std::error_code ec;
  if (home && std::filesystem::equivalent(out, home, ec)) return "";
  return std::filesystem::is_directory(out, ec) ? out : "";
}

bool ShellOpensFiles() { return true; }

std::string OpenerCommand() {
  const char* opener = std::getenv("MEVOK_URL_OPENER");
  return opener && *opener ? opener : "xdg-open";
}

long OpenAddress(const std::string& address) {
  ReapOpeners();
  std::string command = OpenerCommand();
  std::vector<char*> argv = {command.data(), const_cast<char*>(address.c_str()), nullptr};
  pid_t pid = -1;
  if (posix_spawnp(&pid, command.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  RunningOpeners().push_back(pid);
  return pid;
}

void ReapOpeners(bool wait) {
  auto& running = RunningOpeners();
  for (size_t i = 0; i < running.size();) {
    int status;
    pid_t r;
    do {
      r = waitpid(running[i], &status, wait ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) {
      ++i;  // still running
    } else {
      running.erase(running.begin() + static_cast<long>(i));  // ended, or not ours any more
    }
  }
}

}  // namespace mevok
