#include "page_hash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>

#include "host/file_lookup.h"
#include "host/paths.h"
#include "runtime/report.h"
#include "runtime/class_record.h"

namespace mevok {

namespace {

// The file as named, else as found ignoring case; -1 when neither opens.
// Opening first spares a stat of every file the boot hash reads.
int OpenForHash(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) fd = open(LookupPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  return fd;
}

}  // namespace

uint32_t PageHash(const std::string& path) {
  if (path.empty()) return 0;
  std::string ext = ExtensionOf(path);
  if (ext == ".dll" || ext == ".mid") return 0;
  int fd = OpenForHash(path);
  struct stat st;
  if (fd < 0) {
    // A file there that cannot be read counts as empty.
    std::string found = LookupPath(path);
    if (stat(found.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ConsolePrint("hashCode .." + path);
    return 0;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return 0;
  }
  ConsolePrint("hashCode .." + path);
  uLong crc = crc32(0L, Z_NULL, 0);
  unsigned char buffer[64 * 1024];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    crc = crc32(crc, buffer, static_cast<uInt>(n));
  }
  close(fd);
  return static_cast<uint32_t>(crc);
}

void TPageFileList::Visit(TResource* resource) {
  // The resources of one file come one after another: most are that file again.
  if (resource->src.empty() || (!files_.empty() && resource->src == lastSeen_)) return;
  lastSeen_ = resource->src;
  if (seen_.insert(ComparablePath(resource->src)).second) files_.push_back(resource->src);
}

uint32_t TPageFileList::HashSum() const {
  uint32_t sum = 0;
  for (const std::string& f : files_) sum += PageHash(f);
  return sum;
}

}  // namespace mevok
