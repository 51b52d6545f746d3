/*
 * Walks from a root folder to the folder of a file, holding one open descriptor at a time.
 * PlaceBeneath checks the path as text, then opens each folder relative to the one before and
 * hands back the last handle with the file's name. The caller opens the file relative to that
 * handle; a link in the last segment is not looked for here.
 */
#include "host/folder_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace mevok {

TFileHandle& TFileHandle::operator=(TFileHandle&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far is closed first; the self-check keeps a self-move from closing
    // the one to be kept.
    Reset();
    fd_ = other.Release();
  }
  return *this;
}

int TFileHandle::Release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

void TFileHandle::Reset() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

std::vector<std::string> SlashSegments(std::string_view path) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) out.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

namespace {

TPlaceBeneath Failed(int error) {
  TPlaceBeneath place;
  // A failure carries a nonzero error even when errno was 0.
  place.error = error ? error : EACCES;
  return place;
}

}  // namespace

TPlaceBeneath PlaceBeneath(std::string_view root, std::string_view path, bool createFolders) {
  while (root.size() > 1 && root.back() == '/') root.remove_suffix(1);
  // For the root "/game", "/game2/a" shares the prefix but has '2' where '/' must follow, so it is
  // refused.
  if (root.empty() || path.size() <= root.size() || path.compare(0, root.size(), root) != 0 ||
      (root != "/" && path[root.size()] != '/'))
    return Failed(EACCES);
  std::vector<std::string> segments = SlashSegments(path.substr(root.size()));
  if (segments.empty()) return Failed(EACCES);
  // O_NOFOLLOW does not stop "..", which is no link, so it has to be refused before the walk.
  for (const std::string& s : segments)
    if (s == "." || s == "..") return Failed(EACCES);

  TFileHandle folder(open(std::string(root).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return Failed(errno);
  for (size_t i = 0; i + 1 < segments.size(); ++i) {
    const std::string& name = segments[i];
    int fd = openat(folder.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && createFolders) {
      // EEXIST means another process made the entry meanwhile; the second openat decides whether
      // it is a real folder.
      if (mkdirat(folder.Get(), name.c_str(), 0777) != 0 && errno != EEXIST) return Failed(errno);
      fd = openat(folder.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    // ELOOP or ENOTDIR here is a link (or a file) where a folder was checked.
    if (fd < 0) return Failed(errno);
    folder = TFileHandle(fd);
  }
  TPlaceBeneath place;
  place.folder = std::move(folder);
  place.name = segments.back();
  return place;
}

}  // namespace mevok
