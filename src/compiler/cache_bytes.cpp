/*
 * Reads and writes whole cache files; one that cannot be used reads as an empty string.
 */
#include "cache_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "compile_class.h"

namespace mevok {

std::string ReadCacheFile(const std::string& path, std::size_t limit) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  // Checking the open descriptor, not the path, keeps the answers true of the file being read even
  // if another is renamed over it.
  struct stat st;
  std::string bytes;
  // Written by an older player, it may hold an older compiler's code.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= static_cast<off_t>(limit) &&
      !WrittenBeforeProgram(st))
    bytes = ReadWhole(fd, st.st_size);
  close(fd);
  return bytes;
}

bool WriteCacheFile(const std::string& path, const std::string& bytes) {
  // The process id keeps two players from writing into the same partial file.
  const std::string partial = path + ".part" + std::to_string(getpid());
  std::ofstream out(partial, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (out && std::rename(partial.c_str(), path.c_str()) == 0) return true;
  std::remove(partial.c_str());
  return false;
}

}  // namespace mevok
