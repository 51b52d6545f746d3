#include "lazy_libs/alsa_errors.h"

#include "lazy_libs/lazy_library.h"

namespace mevok {
namespace {

// The shape of ALSA's snd_lib_error_handler_t.
using TAlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* format, ...);

void Quiet(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void SilenceAlsaErrors() {
  // The same library SDL and FluidSynth open later: the dynamic linker keeps
  // one copy, so the printer set here is theirs.
  static TLazyLibrary alsa("libasound.so.2", TLazyLibrary::TNeed::Optional);
  using TSetHandler = int (*)(TAlsaErrorHandler);
  if (auto set = reinterpret_cast<TSetHandler>(alsa.Find("snd_lib_error_set_handler"))) set(Quiet);
}

}  // namespace mevok
