// The FreeType functions the text drawing calls to open the default face
// from its file (cairo has usually opened the library already).
#include <ft2build.h>
#include FT_FREETYPE_H

#include "lazy_libs/lazy_library.h"
#include "lazy_libs/lazy_libraries.h"

using mevok::FreeType;

extern "C" {
MEVOK_FORWARD(FreeType, FT_Error, FT_Init_FreeType, (FT_Library * a), (a))
MEVOK_FORWARD(FreeType, FT_Error, FT_New_Face, (FT_Library a, const char* b, FT_Long c, FT_Face* d), (a, b, c, d))
}
