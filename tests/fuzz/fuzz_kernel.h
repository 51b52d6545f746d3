// The booted kernel the script-text targets compile and run against: the
// program folder's kernel copied into a scratch folder (its Temp and files
// folders stay out of the source tree), booted once as the player does, with
// reports discarded.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/boot.h"
#include "runtime/report.h"

namespace mevok::fuzz {

class TSilentReporter : public TReporter {
 public:
  void ConsolePrint(std::string_view, const TTrace&) override {}
  void ErrorReport(std::string_view, const TTrace&, bool) override {}
};

// The scratch program folder; booted on the first call.
inline const std::string& BootedHome() {
  static const std::string home = [] {
    namespace fs = std::filesystem;
    const char* tmp = std::getenv("TMPDIR");
    fs::path dir = fs::path(tmp && *tmp ? tmp : "/tmp") / ("mevok_fuzz_home_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fs::path(MEVOK_SOURCE_HOME) / "kernel", dir / "kernel", fs::copy_options::recursive);
    static std::string keep = dir.string();
    std::atexit([] { std::error_code ignored; fs::remove_all(keep, ignored); });
    static TSilentReporter silent;
    SetReporter(&silent);
    if (!BootKernel(dir.string())) std::abort();
    return dir.string();
  }();
  return home;
}

}  // namespace mevok::fuzz
