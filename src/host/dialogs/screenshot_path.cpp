#include "screenshot_path.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace mevok {

namespace {

// The standard output of a program run with an argument vector; false when it
// could not run or did not exit with 0.
bool RunForOutput(const char* program, char* const argv[], std::string* out) {
#ifdef __EMSCRIPTEN__
  return false;  // a browser runs no programs
#endif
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

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

}  // namespace

std::string PicturesFolder() {
  char program[] = "xdg-user-dir";
  char which[] = "PICTURES";
  char* argv[] = {program, which, nullptr};
  std::string out;
  if (!RunForOutput(program, argv, &out)) return "";
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  if (out.find('\n') != std::string::npos) return "";
  const char* home = std::getenv("HOME");
  std::error_code ec;
  if (home && std::filesystem::equivalent(out, home, ec)) return "";
  return IsFolder(out) ? out : "";
}

std::string ReserveScreenshotFile(const std::string& folder) {
  if (!IsFolder(folder)) return "";
  constexpr int kMaxNumber = 9999;
  for (int n = 1; n <= kMaxNumber; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "mevok-%04d.png", n);
    std::string path = (std::filesystem::path(folder) / name).string();
    // Created exclusively: an existing file is never touched.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      close(fd);
      return path;
    }
    if (errno != EEXIST) return "";
  }
  return "";
}

std::string HomePicturesFolder() {
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return "";
  std::filesystem::path folder = std::filesystem::path(home) / "Pictures";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return IsFolder(folder.string()) ? folder.string() : "";
}

std::string SaveScreenshotFile(const std::function<bool(const std::string& path)>& writePng) {
  std::string path = ReserveScreenshotFile(PicturesFolder());
  if (path.empty()) path = ReserveScreenshotFile(HomePicturesFolder());
  if (path.empty()) return "";
  if (!writePng(path)) {
    std::remove(path.c_str());
    return "";
  }
  return path;
}

}  // namespace mevok
