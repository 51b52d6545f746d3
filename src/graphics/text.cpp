#include "text.h"

#include <cairo-ft.h>
#ifdef MEVOK_NO_FONTCONFIG
#include "platform/web/bundled_face.h"
#else
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

#include <cmath>
#include <map>
#include <tuple>

#include "runtime/sjis.h"
#include "runtime/text_encoding.h"

namespace mevok {

namespace {

constexpr const char* kFallbackFace = "IPAGothic";

#ifdef MEVOK_NO_FONTCONFIG
// Without fontconfig (the web player) every face is the bundled one.
cairo_font_face_t* FaceFor(const TFontStyle& style) {
  static bool told = false;
  if (!told && !style.face.empty()) told = TellBundledFallback(ScriptTextToUtf8(style.face));
  if (cairo_font_face_t* face = BundledFace(style.bold)) return face;
  static cairo_font_face_t* toy[4] = {};
  cairo_font_face_t*& face = toy[(style.bold ? 1 : 0) + (style.italic ? 2 : 0)];
  if (!face)
    face = cairo_toy_font_face_create(kFallbackFace, style.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                      style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  return face;
}

void SetFontFace(cairo_t* cr, const TFontStyle& style) {
  cairo_set_font_options(cr, BundledFaceOptions());
  cairo_set_font_face(cr, FaceFor(style));
}
#else
// Where the packaged IPA Gothic lies: the default face, plain or bold, is
// read from there with FreeType, so that the commonest text needs no
// fontconfig (whose configuration takes longer to read than the rest of a
// game's start). Bold is synthesized from it, as fontconfig does for a family
// with one file.
constexpr const char* kFallbackFiles[] = {"/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
                                          "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"};

// The default face, plain or bold, from its file, opened once (drawn with the
// slight hinting fontconfig gives it, SetFontFace); nullptr when no file opens.
// Each has a FreeType face of its own: cairo hands out one font face per
// FreeType face, and a bold set on it would make the plain one bold too.
// The two faces once opened, plain and bold (a cache of the run).
cairo_font_face_t*& FileFace(bool bold) {
  static cairo_font_face_t* faces[2] = {};
  return faces[bold ? 1 : 0];
}

cairo_font_face_t* FallbackFaceFromFile(bool bold) {
  static FT_Library const library = []() -> FT_Library {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  static bool missing = false;
  cairo_font_face_t*& face = FileFace(bold);
  if (face || missing || !library) return face;
  FT_Face ft = nullptr;
  for (const char* name : kFallbackFiles)
    if (FT_New_Face(library, name, 0, &ft) == 0) break;
  missing = !ft;
  if (missing) return nullptr;
  face = cairo_ft_font_face_create_for_ft_face(ft, 0);
  if (bold) cairo_ft_font_face_set_synthesize(face, CAIRO_FT_SYNTHESIZE_BOLD);
  return face;
}

bool FromFile(const cairo_font_face_t* face) {
  return face && (face == FileFace(false) || face == FileFace(true));
}

// One cairo face per style, matched once and kept for the run.
cairo_font_face_t* FaceFor(const TFontStyle& style) {
  static std::map<std::tuple<std::string, bool, bool>, cairo_font_face_t*> faces;
  auto key = std::make_tuple(style.face, style.bold, style.italic);
  if (auto it = faces.find(key); it != faces.end()) return it->second;
  // Italic is left to fontconfig: its slant comes out a little apart from
  // cairo's.
  if (style.face.empty() && !style.italic) {
    if (cairo_font_face_t* fromFile = FallbackFaceFromFile(style.bold)) return faces[key] = fromFile;
  }
  FcPattern* pattern = FcPatternCreate();
  std::string family = ScriptTextToUtf8(style.face);
  if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFallbackFace));
  FcPatternAddInteger(pattern, FC_WEIGHT, style.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, style.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  cairo_font_face_t* face = nullptr;
  if (match) {
    face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
  } else {
    face = cairo_toy_font_face_create(kFallbackFace, style.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                      style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  }
  faces[key] = face;
  return face;
}

void SetFontFace(cairo_t* cr, const TFontStyle& style) {
  cairo_font_face_t* face = FaceFor(style);
  if (FromFile(face)) {
    static cairo_font_options_t* const slight = [] {
      cairo_font_options_t* o = cairo_font_options_create();
      cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
      return o;
    }();
    cairo_set_font_options(cr, slight);
  }
  cairo_set_font_face(cr, face);
}
#endif

// 12 points become 16 pixels.
double PixelsOf(int points) { return points * 96.0 / 72.0; }

void SetFont(cairo_t* cr, const TFontStyle& style, int points) { UseFace(cr, style, PixelsOf(points)); }

// Measuring needs a context but no real target, so one 1 by 1 surface serves every call. The
// caller destroys the context.
cairo_t* ScratchContext() {
  static cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  return cairo_create(scratch);
}

}  // namespace

void UseFace(cairo_t* cr, const TFontStyle& style, double pixels) {
  SetFontFace(cr, style);
  cairo_set_font_size(cr, pixels);
}

TTextSize MeasureText(const std::string& sjis, const TFontStyle& style, int points) {
  cairo_t* cr = ScratchContext();
  SetFont(cr, style, points);
  std::string utf8 = ScriptTextToUtf8(sjis);
  cairo_text_extents_t text;
  cairo_font_extents_t font;
  cairo_text_extents(cr, utf8.c_str(), &text);
  cairo_font_extents(cr, &font);
  cairo_destroy(cr);
  return {static_cast<int>(std::lround(text.x_advance)), static_cast<int>(std::lround(font.ascent + font.descent))};
}

void DrawText(TSurface& dst, int x, int y, const std::string& sjis, const TFontStyle& style, uint32_t pixel,
              int points) {
  if (sjis.empty()) return;
  cairo_t* cr = cairo_create(dst.Cairo());
  SetFont(cr, style, points);
  cairo_set_source_rgb(cr, (pixel >> 16 & 0xFF) / 255.0, (pixel >> 8 & 0xFF) / 255.0, (pixel & 0xFF) / 255.0);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  std::string utf8 = ScriptTextToUtf8(sjis);
  cairo_move_to(cr, x, y + font.ascent);
  cairo_show_text(cr, utf8.c_str());
  if (style.underline) {
    cairo_text_extents_t text;
    cairo_text_extents(cr, utf8.c_str(), &text);
    double base = std::floor(y + font.ascent) + 1.5;
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, x, base);
    cairo_line_to(cr, x + text.x_advance, base);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
}

}  // namespace mevok

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig (its configuration and caches) and D-Bus (which SDL's window
// uses) keep allocations for the life of the process; they are not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
#endif
