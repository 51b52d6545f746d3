// The one face of a build without fontconfig (the web player): IPA Gothic,
// read with FreeType from the file the player's data carries at the path the
// desktop package installs it to. It covers Latin and Japanese; bold and
// italic are drawn by cairo's emboldening and slant.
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

// Opened once; nullptr when the file is missing (text then draws with cairo's
// built-in toy face).
inline cairo_font_face_t* BundledFace(bool bold, bool italic) {
  static FT_Face const file = [] () -> FT_Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kBundledFontFile, 0, &face) != 0) return nullptr;
    return face;
  }();
  if (!file) return nullptr;
  static cairo_font_face_t* styles[4] = {};
  cairo_font_face_t*& face = styles[(bold ? 1 : 0) + (italic ? 2 : 0)];
  if (!face) {
    face = cairo_ft_font_face_create_for_ft_face(file, 0);
    cairo_ft_font_face_set_synthesize(face, (bold ? CAIRO_FT_SYNTHESIZE_BOLD : 0) |
                                                (italic ? CAIRO_FT_SYNTHESIZE_OBLIQUE : 0));
  }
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
