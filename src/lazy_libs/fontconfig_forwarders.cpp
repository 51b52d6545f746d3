// The fontconfig functions the text drawing calls to match font faces,
// opened at the first call (cairo has usually opened the library already).
#include <fontconfig/fontconfig.h>

#include "lazy_libs/lazy_library.h"
#include "lazy_libs/lazy_libraries.h"

using mevok::Fontconfig;

extern "C" {
MEVOK_FORWARD(Fontconfig, FcBool, FcCharSetHasChar, (const FcCharSet* a, FcChar32 b), (a, b))
MEVOK_FORWARD(Fontconfig, FcBool, FcConfigSubstitute, (FcConfig* a, FcPattern* b, FcMatchKind c), (a, b, c))
MEVOK_FORWARD(Fontconfig, void, FcDefaultSubstitute, (FcPattern* a), (a))
MEVOK_FORWARD(Fontconfig, FcPattern*, FcFontMatch, (FcConfig* a, FcPattern* b, FcResult* c), (a, b, c))
MEVOK_FORWARD(Fontconfig, FcBool, FcPatternAddInteger, (FcPattern* a, const char* b, int c), (a, b, c))
MEVOK_FORWARD(Fontconfig, FcBool, FcPatternAddString, (FcPattern* a, const char* b, const FcChar8* c), (a, b, c))
MEVOK_FORWARD(Fontconfig, FcPattern*, FcPatternCreate, (), ())
MEVOK_FORWARD(Fontconfig, void, FcPatternDestroy, (FcPattern* a), (a))
MEVOK_FORWARD(Fontconfig, FcResult, FcPatternGetCharSet, (const FcPattern* a, const char* b, int c, FcCharSet** d), (a, b, c, d))
MEVOK_FORWARD(Fontconfig, int, FcUtf8ToUcs4, (const FcChar8* a, FcChar32* b, int c), (a, b, c))
}
