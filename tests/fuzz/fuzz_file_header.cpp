// The 96-byte header check of script-accessible files, read from a real file
// descriptor as ResourceReader does.
#include <unistd.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

#include "host/buffered_stream.h"
#include "host/file_header.h"

namespace {
struct TFuzzInput : mevok::TBufferedInputStream {
  explicit TFuzzInput(int fd) : TBufferedInputStream(fd) {}
  const char* TypeName() const override { return "FuzzInput"; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int fd = memfd_create("header", 0);
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  lseek(fd, 0, SEEK_SET);
  int copy = dup(fd);
  {
    TFuzzInput in(copy);
    mevok::TScriptFileHeader header = mevok::TScriptFileHeader::ReadFrom(in);
    (void)header.valid;
  }
  return 0;
}
