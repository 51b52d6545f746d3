// TLazyLibrary: a system library opened the first time one of its functions
// is called, so that a run loads only what it uses: a script run opens no
// window, draws nothing and plays no sound, and loading SDL2, cairo and their
// fifty dependencies would be most of its time.
//
// The player calls these libraries under their own names (SDL_Init,
// cairo_create, ...): *_forwarders.cpp defines each function it uses as a
// forwarder to the library's own, found on the first call. A function used
// for the first time needs its row there (the link fails without one).
#pragma once
#include <mutex>
#include <string>

namespace mevok {

class TLazyLibrary {
 public:
  enum class TNeed {
    Required,  // the player cannot go on without it: a missing one stops it with a message
    Optional,  // its functions fail (the forwarder says how) and the player goes on
  };
  // `soname` as the dynamic linker finds it ("libSDL2-2.0.so.0"); the literal
  // outlives the library record.
  TLazyLibrary(const char* soname, TNeed need) : soname_(soname), need_(need) {}
  TLazyLibrary(const TLazyLibrary&) = delete;
  TLazyLibrary& operator=(const TLazyLibrary&) = delete;

  // The function's address, opening the library on the first call. A missing
  // library or function stops a required library's caller; an optional one's
  // gets nullptr, and Error() says why.
  void* Find(const char* function);
  // Why the library or the last function asked for is missing ("" when all is well).
  std::string Error();

 private:
  void Open();
  [[noreturn]] void Stop(const std::string& why);

  const char* soname_;
  TNeed need_;
  std::once_flag opened_;
  void* handle_ = nullptr;
  std::mutex errorLock_;
  std::string error_;
};

}  // namespace mevok

// One row per function: defines `name` (declared by the library's header,
// which checks the signature) as a call of the library's own, looked up once.
#define MEVOK_FORWARD(library, R, name, params, args)                                      \
  R name params {                                                                          \
    static const auto real = reinterpret_cast<decltype(&name)>((library)().Find(#name)); \
    return real args;                                                                      \
  }
