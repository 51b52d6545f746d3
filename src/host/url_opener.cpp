#include "host/url_opener.h"

#include <spawn.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "runtime/msg.h"
#include "runtime/report.h"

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

bool IsOpenableAddress(std::string_view url) {
  auto begins = [&](std::string_view scheme) {
    if (url.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7F) return false;
  if (begins("http://") || begins("https://")) return true;
  // A local document (a help file): an absolute path, never taken for an option.
  struct stat st;
  return !url.empty() && url[0] == '/' && stat(std::string(url).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

pid_t OpenUrl(const std::string& url) {
  ReapUrlOpeners();
  if (!IsOpenableAddress(url)) {
    ErrorReport(Msg("Only http:// and https:// addresses can be opened: ") + url.substr(0, 200), {}, true);
    return -1;
  }
#ifdef __EMSCRIPTEN__
  // In the browser a web address opens in a new tab; a local file cannot be shown.
  if (url.compare(0, 4, "http") != 0 && url.compare(0, 4, "HTTP") != 0) {
    ErrorReport(Msg("Only http:// and https:// addresses can be opened: ") + url.substr(0, 200), {}, true);
    return -1;
  }
  EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
  return 0;
#endif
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
    if (r == 0) {
      ++i;  // still running
    } else {
      running.erase(running.begin() + static_cast<long>(i));  // ended, or not ours any more
    }
  }
}

}  // namespace mevok
