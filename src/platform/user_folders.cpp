// The user's folders by the XDG base-directory rules, the same for every
// shell; only the pictures folder is the backend's own (shell_pictures.h).
#include <cstdlib>

#include "platform/shell.h"
#include "platform/shell_pictures.h"

namespace mevok {

namespace {

std::string Home() {
  const char* home = std::getenv("HOME");
  return home && home[0] == '/' ? home : "";
}

// A relative XDG value is to be ignored, as the base-directory rules say.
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
    case TUserFolder::Home: return Home();
    case TUserFolder::Pictures: return ShellPicturesFolder();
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

}  // namespace mevok
