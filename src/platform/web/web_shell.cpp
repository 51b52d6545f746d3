// The browser's shell for the web player: a web address opens in a new tab
// (no process is started), the page's files cannot be shown, and the folders
// are those of the page's memory file system, by the desktop's rules (there
// is no pictures folder).
#include <emscripten.h>

#include <cstdlib>

#include "platform/shell.h"

namespace mevok {

namespace {

// The desktop's rules (a relative XDG value is ignored), so the page's
// memory file system is laid out as a desktop's home folder.
std::string XdgFolder(const char* variable, const char* defaultBelowHome) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return std::string(value) + "/mevok";
  const char* home = std::getenv("HOME");
  std::string base = home && *home ? home : "/tmp";
  return base + "/" + defaultBelowHome + "/mevok";
}

}  // namespace

std::string UserFolder(TUserFolder folder) {
  switch (folder) {
    case TUserFolder::Home: {
      const char* home = std::getenv("HOME");
      return home && home[0] == '/' ? home : "";
    }
    case TUserFolder::Pictures: return "";  // a page runs no xdg-user-dir
    case TUserFolder::Cache: return XdgFolder("XDG_CACHE_HOME", ".cache");
    case TUserFolder::Config: return XdgFolder("XDG_CONFIG_HOME", ".config");
    case TUserFolder::Data: return XdgFolder("XDG_DATA_HOME", ".local/share");
    case TUserFolder::Runtime: {
      const char* value = std::getenv("XDG_RUNTIME_DIR");
      if (value && value[0] == '/') return std::string(value) + "/mevok";
      return UserFolder(TUserFolder::Cache);
    }
  }
  return "";
}

bool ShellOpensFiles() { return false; }

long OpenAddress(const std::string& address) {
  EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, address.c_str());
  return 0;
}

void ReapOpeners(bool) {}

std::string OpenerCommand() { return ""; }

}  // namespace mevok
