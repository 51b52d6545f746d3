// The one face of a build without fontconfig (the web player): IPA Gothic,
// read with FreeType from the file the player's data carries at the path the
// desktop package installs it to. It covers Latin and Japanese. Bold is
// synthesized by cairo, as fontconfig has it on the desktop; italic is drawn
// upright there (fontconfig's slant is a matrix that cairo does not apply),
// and so it is here.
#pragma once
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

namespace mevok {

inline constexpr const char* kBundledFontFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// Plain or bold, each opened once; nullptr when the file is missing (text
// then draws with cairo's built-in toy face). Each has a FreeType face of its
// own: cairo hands out one font face per FreeType face, and a bold set on it
// would make the plain one bold too.
inline cairo_font_face_t* BundledFace(bool bold) {
  static FT_Library const library = []() -> FT_Library {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  static cairo_font_face_t* faces[2] = {};
  static bool missing = false;
  cairo_font_face_t*& face = faces[bold ? 1 : 0];
  if (face || missing || !library) return face;
  FT_Face file = nullptr;
  missing = FT_New_Face(library, kBundledFontFile, 0, &file) != 0;
  if (missing) return nullptr;
  face = cairo_ft_font_face_create_for_ft_face(file, 0);
  if (bold) cairo_ft_font_face_set_synthesize(face, CAIRO_FT_SYNTHESIZE_BOLD);
  return face;
}

// Whether a face a game names (UTF-8) is the bundled one: "IPAGothic",
// "IPA Gothic", "IPAゴシック", in any case.
inline bool IsBundledFamily(std::string name) {
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name == "ipagothic" || name == "ipa\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";
}

// Says on the console that a face the game names is drawn with the bundled
// one (the browser has no other); true when it did, so that it is said once.
inline bool TellBundledFallback(const std::string& family) {
  if (family.empty() || IsBundledFamily(family)) return false;
  std::fprintf(stderr, "mevok: the browser has one face, IPA Gothic: \"%s\" and every other face a game names are "
               "drawn with it\n", family.c_str());
  return true;
}

// The font options fontconfig gives this face on the desktop (slight
// hinting), so that its text is drawn with the same pixels.
inline const cairo_font_options_t* BundledFaceOptions() {
  static cairo_font_options_t* const options = [] {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
    return o;
  }();
  return options;
}

}  // namespace mevok
