#include "lazy_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace mevok {

void TLazyLibrary::Open() {
  std::call_once(opened_, [this] {
    // Local: the library's names must not bind the modules' or a later
    // library's references. Lazy, as when the dynamic linker loads a
    // library at start: SDL2 and its fifty would otherwise bind every call
    // they might make.
    handle_ = dlopen(soname_, RTLD_LAZY | RTLD_LOCAL);
    if (handle_) return;
    const char* why = dlerror();
    std::string message = std::string("cannot load ") + soname_ + ": " + (why ? why : "not found");
    if (need_ == TNeed::Required) Stop(message);
    std::lock_guard<std::mutex> hold(errorLock_);
    error_ = message;
  });
}

void* TLazyLibrary::Find(const char* function) {
  Open();
  if (!handle_) return nullptr;
  void* address = dlsym(handle_, function);
  if (address) return address;
  std::string message = std::string(soname_) + " has no function " + function + " (too old a version?)";
  if (need_ == TNeed::Required) Stop(message);
  std::lock_guard<std::mutex> hold(errorLock_);
  error_ = message;
  return nullptr;
}

std::string TLazyLibrary::Error() {
  std::lock_guard<std::mutex> hold(errorLock_);
  return error_;
}

void TLazyLibrary::Stop(const std::string& why) {
  // Said on standard error: without SDL2 or cairo there may be no window to
  // show it in. Quit without the exit handlers, which would call into the
  // library that is missing.
  std::fflush(stdout);
  std::fprintf(stderr, "mevok: %s; the player cannot run without it (is it installed?)\n", why.c_str());
  std::_Exit(1);
}

}  // namespace mevok
