// The Oniguruma functions the regular expressions call, opened at the first
// expression a script uses; the encodings and the syntax are its data, found
// the same way (oniguruma_data.h).
#include <oniguruma.h>

#include <cstdarg>

#include "lazy_libs/lazy_library.h"
#include "lazy_libs/lazy_libraries.h"
#include "lazy_libs/oniguruma_data.h"

using mevok::Oniguruma;

extern "C" {
MEVOK_FORWARD(Oniguruma, int, onig_initialize, (OnigEncoding a[], int b), (a, b))
MEVOK_FORWARD(Oniguruma, int, onig_new,
              (OnigRegex* a, const OnigUChar* b, const OnigUChar* c, OnigOptionType d, OnigEncoding e,
               OnigSyntaxType* f, OnigErrorInfo* g),
              (a, b, c, d, e, f, g))
MEVOK_FORWARD(Oniguruma, void, onig_free, (OnigRegex a), (a))
MEVOK_FORWARD(Oniguruma, OnigRegion*, onig_region_new, (), ())
MEVOK_FORWARD(Oniguruma, void, onig_region_free, (OnigRegion* a, int b), (a, b))
MEVOK_FORWARD(Oniguruma, int, onig_search,
              (OnigRegex a, const OnigUChar* b, const OnigUChar* c, const OnigUChar* d, const OnigUChar* e,
               OnigRegion* f, OnigOptionType g),
              (a, b, c, d, e, f, g))
MEVOK_FORWARD(Oniguruma, int, onig_match,
              (OnigRegex a, const OnigUChar* b, const OnigUChar* c, const OnigUChar* d, OnigRegion* e,
               OnigOptionType f),
              (a, b, c, d, e, f))
MEVOK_FORWARD(Oniguruma, int, onig_number_of_captures, (OnigRegex a), (a))

// Variadic in the library: the player always passes the one error record.
int onig_error_code_to_str(OnigUChar* s, int code, ...) {
  va_list rest;
  va_start(rest, code);
  OnigErrorInfo* info = va_arg(rest, OnigErrorInfo*);
  va_end(rest);
  using TReal = int (*)(OnigUChar*, int, ...);
  static const auto real = reinterpret_cast<TReal>(Oniguruma().Find("onig_error_code_to_str"));
  return real(s, code, info);
}
}

namespace mevok {

const TOnigurumaData& OnigurumaData() {
  static const TOnigurumaData data{static_cast<OnigEncoding>(Oniguruma().Find("OnigEncodingSJIS")),
                                   static_cast<OnigEncoding>(Oniguruma().Find("OnigEncodingUTF8")),
                                   static_cast<OnigSyntaxType*>(Oniguruma().Find("OnigSyntaxPerl_NG"))};
  return data;
}

}  // namespace mevok
