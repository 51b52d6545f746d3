// Helpers shared by the fuzz targets.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace mevok::fuzz {

// A file holding the bytes, for readers that take a path; one per target run,
// in the temporary folder, removed at exit.
inline const std::string& WriteInput(const uint8_t* data, size_t size, const char* suffix = "") {
  static const std::string path = [suffix] {
    const char* tmp = std::getenv("TMPDIR");
    std::string p = std::string(tmp && *tmp ? tmp : "/tmp") + "/mevok_fuzz_" + std::to_string(getpid()) + suffix;
    static std::string keep = p;
    std::atexit([] { unlink(keep.c_str()); });
    return p;
  }();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

}  // namespace mevok::fuzz
