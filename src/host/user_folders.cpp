#include "host/user_folders.h"

#include <unistd.h>

#include <cstdlib>

namespace mevok {
namespace {

// A relative XDG value is to be ignored, as the base-directory rules say.
std::string XdgFolder(const char* variable, const char* defaultBelowHome) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return std::string(value) + "/mevok";
  const char* home = std::getenv("HOME");
  std::string base = home && *home ? home : "/tmp";
  return base + "/" + defaultBelowHome + "/mevok";
}

}  // namespace

bool WritableFolder(const std::string& folder) { return !folder.empty() && access(folder.c_str(), W_OK) == 0; }

std::string UserCacheFolder() { return XdgFolder("XDG_CACHE_HOME", ".cache"); }
std::string UserConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }
std::string UserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string UserRuntimeFolder() {
  const char* value = std::getenv("XDG_RUNTIME_DIR");
  if (value && value[0] == '/') return std::string(value) + "/mevok";
  return UserCacheFolder();
}

}  // namespace mevok
