#include "page_hash.h"

#include <sys/stat.h>
#include <zlib.h>

#include <fstream>

#include "host/file_lookup.h"
#include "host/paths.h"
#include "runtime/report.h"
#include "runtime/class_record.h"

namespace mevok {

uint32_t PageHash(const std::string& path) {
  if (path.empty()) return 0;
  std::string ext = ExtensionOf(path);
  if (ext == ".dll" || ext == ".mid") return 0;
  // Found once: the boot hash reads every file of the tree at start-up.
  std::string found = LookupPath(path);
  struct stat st;
  if (stat(found.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  ConsolePrint("hashCode .." + path);
  std::ifstream in(found, std::ios::binary);
  uLong crc = crc32(0L, Z_NULL, 0);
  char buffer[64 * 1024];
  while (in) {
    in.read(buffer, sizeof buffer);
    std::streamsize n = in.gcount();
    if (n <= 0) break;
    crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(n));
  }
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
