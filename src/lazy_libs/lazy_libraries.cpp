#include "lazy_libraries.h"

namespace mevok {

namespace {
// Never destroyed: an exit handler may still call a forwarder.
TLazyLibrary& Keep(const char* soname, TLazyLibrary::TNeed need) { return *new TLazyLibrary(soname, need); }
}  // namespace

// The sonames of the versions whose headers the player is built with.
TLazyLibrary& Sdl2() {
  static TLazyLibrary& library = Keep("libSDL2-2.0.so.0", TLazyLibrary::TNeed::Required);
  return library;
}
TLazyLibrary& Sdl2Image() {
  static TLazyLibrary& library = Keep("libSDL2_image-2.0.so.0", TLazyLibrary::TNeed::Optional);
  return library;
}
TLazyLibrary& Cairo() {
  static TLazyLibrary& library = Keep("libcairo.so.2", TLazyLibrary::TNeed::Required);
  return library;
}
TLazyLibrary& FreeType() {
  static TLazyLibrary& library = Keep("libfreetype.so.6", TLazyLibrary::TNeed::Required);
  return library;
}
TLazyLibrary& Png() {
  static TLazyLibrary& library = Keep("libpng16.so.16", TLazyLibrary::TNeed::Optional);
  return library;
}
TLazyLibrary& Oniguruma() {
  static TLazyLibrary& library = Keep("libonig.so.5", TLazyLibrary::TNeed::Required);
  return library;
}
TLazyLibrary& Fontconfig() {
  static TLazyLibrary& library = Keep("libfontconfig.so.1", TLazyLibrary::TNeed::Required);
  return library;
}

}  // namespace mevok
