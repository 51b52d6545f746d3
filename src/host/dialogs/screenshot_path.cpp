/*
 * Finds a free numbered name for a screenshot and claims it by creating the file empty, then lets
 * the caller's writer fill it. The home folder is tried only when the first folder yields no file.
 */
#include "screenshot_path.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/shell.h"

namespace mevok {

namespace {

// The error code overload does not throw; a path that cannot be examined counts as no folder.
bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

}  // namespace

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
    // Only a taken number leads to the next one. Another error, such as a folder without write
    // permission, would come back for each number.
    if (errno != EEXIST) return "";
  }
  return "";
}

std::string HomePicturesFolder() {
  std::string home = UserFolder(TUserFolder::Home);
  if (home.empty()) return "";
  std::filesystem::path folder = std::filesystem::path(home) / "Pictures";
  std::error_code ec;
  // The error is ignored because the check below decides.
  std::filesystem::create_directories(folder, ec);
  return IsFolder(folder.string()) ? folder.string() : "";
}

std::string SaveScreenshotFile(const std::function<bool(const std::string& path)>& writePng) {
  std::string path = ReserveScreenshotFile(UserFolder(TUserFolder::Pictures));
  if (path.empty()) path = ReserveScreenshotFile(HomePicturesFolder());
  if (path.empty()) return "";
  if (!writePng(path)) {
    std::remove(path.c_str());
    return "";
  }
  return path;
}

}  // namespace mevok
