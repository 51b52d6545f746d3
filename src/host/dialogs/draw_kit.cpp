/*
 * Finds font faces, measures and wraps text, and paints the frames and buttons of the dialogs.
 * UseFont sets the face and size on the cairo context, and TextWidth, WrapText and DrawTextLine
 * work with whatever is set there, so it has to be called before them for each text. Faces are
 * looked up once per family and kept. Colours are passed as 0xRRGGBB.
 */
#include "draw_kit.h"

#include <cairo-ft.h>
#ifdef MEVOK_NO_FONTCONFIG
#include "platform/web/bundled_face.h"
#else
#include <fontconfig/fontconfig.h>
#endif

#include <map>
#include <memory>
#include <vector>

namespace mevok {

namespace {

// The face of IPA Gothic, which covers Latin and Japanese.
constexpr const char* kFallbackFamily = "IPAGothic";

#ifdef MEVOK_NO_FONTCONFIG
struct TFace {
  cairo_font_face_t* face = nullptr;
};

// Without fontconfig every family is the bundled face, which covers all text.
const TFace& FaceOf(const std::string&) {
  // Created at the first call and shared by every family name, so UseFont's fallback ends at this
  // same face.
  static const TFace bundled{BundledFace(false)};
  return bundled;
}

bool Covers(const TFace& f, std::string_view) { return f.face != nullptr; }

#else
// The pattern is kept beside the face because charset points into it; destroying the pattern would
// leave Covers reading freed memory.
struct TFace {
  cairo_font_face_t* face = nullptr;
  FcCharSet* charset = nullptr;  // owned by the matched pattern
  FcPattern* pattern = nullptr;
};

// Asks fontconfig for its best match, which may be another family when the named one is not
// installed. Without a match all fields stay null, and UseFont then turns to the fallback.
TFace MatchFamily(const std::string& family) {
  TFace f;
  // The name is a family as it is: a script's font name is no pattern to parse.
  FcPattern* want = FcPatternCreate();
  FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // Both substitutions have to be done before FcFontMatch, which expects a completed pattern.
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result;
  f.pattern = FcFontMatch(nullptr, want, &result);
  FcPatternDestroy(want);
  if (!f.pattern) return f;
  FcPatternGetCharSet(f.pattern, FC_CHARSET, 0, &f.charset);
  f.face = cairo_ft_font_face_create_for_pattern(f.pattern);
  return f;
}

// Faces live as long as the program (there are only a few families), so the
// cache is never destroyed: cairo may still draw with them at exit.
const TFace& FaceOf(const std::string& family) {
  static auto* faces = new std::map<std::string, TFace>;
  auto it = faces->find(family);
  // A failed match is cached too and not tried again. Map entries stay in place when others are
  // added, so UseFont can hold one reference while it asks for the fallback.
  if (it == faces->end()) it = faces->emplace(family, MatchFamily(family)).first;
  return it->second;
}

bool Covers(const TFace& f, std::string_view utf8) {
  if (!f.charset) return false;
  const auto* s = reinterpret_cast<const FcChar8*>(utf8.data());
  int left = static_cast<int>(utf8.size());
  while (left > 0) {
    FcChar32 c;
    int n = FcUtf8ToUcs4(s, &c, left);
    // Malformed UTF-8 ends the check, and the text counts as covered if everything before it was.
    if (n <= 0) break;
    // Control characters such as line breaks need no glyph and are passed over.
    if (c >= 0x20 && !FcCharSetHasChar(f.charset, c)) return false;
    s += n;
    left -= n;
  }
  return true;
}

#endif

}  // namespace

void UseFont(cairo_t* cr, const std::string& familyUtf8, double pixels, std::string_view textUtf8) {
  const TFace* f = &FaceOf(familyUtf8.empty() ? DialogFontFamily() : familyUtf8);
  if (!f->face || !Covers(*f, textUtf8)) {
    const TFace& fallback = FaceOf(kFallbackFamily);
    // Without a fallback face the first choice stays, even if it lacks some characters. If neither
    // has a face, the context keeps the one it had.
    if (fallback.face) f = &fallback;
  }
  if (f->face) cairo_set_font_face(cr, f->face);
  cairo_set_font_size(cr, pixels);
}

double TextWidth(cairo_t* cr, std::string_view utf8) {
  // cairo needs a terminating zero, which a string_view does not promise.
  std::string s(utf8);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, s.c_str(), &ext);
  // The advance, not the inked width, so trailing spaces count; WrapText and the underline in
  // DrawButton need that.
  return ext.x_advance;
}

cairo_t* MeasureContext() {
  // Created once and shared by all callers, so the font left by the last one is still set; choose
  // a font before measuring.
  static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  static cairo_t* cr = cairo_create(surface);
  return cr;
}

void DrawTextLine(cairo_t* cr, double x, double top, double lineHeight, std::string_view utf8) {
  std::string s(utf8);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  // With a line height of 18, ascent 10 and descent 2, the spare 6 is halved and the baseline lies
  // at top + 13.
  double baseline = top + (lineHeight - (fe.ascent + fe.descent)) / 2 + fe.ascent;
  cairo_move_to(cr, x, baseline);
  cairo_show_text(cr, s.c_str());
}

TMnemonicText SplitMnemonic(std::string_view utf8) {
  TMnemonicText m;
  for (size_t i = 0; i < utf8.size(); ++i) {
    // "Save &As" gives "Save As", marked 5 and key 'a'; "A&&B" gives "A&B" without a mark. An '&'
    // at the very end is kept as text, and after the first mark later ones are dropped without
    // marking.
    if (utf8[i] == '&' && i + 1 < utf8.size()) {
      ++i;
      if (utf8[i] != '&' && m.marked == std::string::npos) {
        m.marked = m.text.size();
        unsigned char c = utf8[i];
        if (c < 0x80) m.key = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      }
    }
    m.text += utf8[i];
  }
  return m;
}

namespace {
void SetRgb(cairo_t* cr, unsigned rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
}
}  // namespace

void FillRect(cairo_t* cr, const TOverlayRect& r, unsigned rgb) {
  SetRgb(cr, rgb);
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_fill(cr);
}

void StrokeRect(cairo_t* cr, const TOverlayRect& r, unsigned rgb, double width) {
  SetRgb(cr, rgb);
  cairo_set_line_width(cr, width);
  // cairo centres a stroke on its path, so the path is moved in by half the width and the line
  // stays inside r.
  cairo_rectangle(cr, r.x + width / 2, r.y + width / 2, r.w - width, r.h - width);
  cairo_stroke(cr);
}

// Used for painting and for hit tests alike. The box ends 19 below the frame's top, within the 22
// pixel title bar.
TOverlayRect CloseBoxOf(const TOverlayRect& outer) { return {outer.x + outer.w - 20, outer.y + 3, 16, 16}; }

TOverlayRect DrawWindowFrame(cairo_t* cr, const TOverlayRect& outer, std::string_view titleUtf8, bool active) {
  FillRect(cr, outer, 0xF0F0F0);
  StrokeRect(cr, outer, 0x404040);
  TOverlayRect bar{outer.x + 1, outer.y + 1, outer.w - 2, kTitleBarHeight - 1};
  FillRect(cr, bar, active ? 0x2B579A : 0x8C8C8C);
  SetRgb(cr, 0xFFFFFF);
  UseFont(cr, DialogFontFamily(), kDialogFontPx, titleUtf8);
  cairo_save(cr);
  // Ends the title 5 pixels before the close box, so that a long one does not run under the cross.
  cairo_rectangle(cr, bar.x, bar.y, bar.w - 24, bar.h);
  cairo_clip(cr);
  DrawTextLine(cr, bar.x + 6, bar.y, bar.h, titleUtf8);
  cairo_restore(cr);
  // The close box: a cross.
  TOverlayRect box = CloseBoxOf(outer);
  SetRgb(cr, 0xFFFFFF);
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, box.x + 4, box.y + 4);
  cairo_line_to(cr, box.x + box.w - 4, box.y + box.h - 4);
  cairo_move_to(cr, box.x + box.w - 4, box.y + 4);
  cairo_line_to(cr, box.x + 4, box.y + box.h - 4);
  cairo_stroke(cr);
  // Leaves out the title bar and the 1 pixel border: a 380 x 300 frame has a client area of 378 x
  // 277.
  return {outer.x + 1, outer.y + kTitleBarHeight, outer.w - 2, outer.h - kTitleBarHeight - 1};
}

void DrawButton(cairo_t* cr, const TOverlayRect& r, std::string_view captionUtf8, TButtonLook look, bool focused) {
  FillRect(cr, r, look == TButtonLook::Pressed ? 0xCCE4F7 : 0xE1E1E1);
  StrokeRect(cr, r, look == TButtonLook::Normal ? 0xADADAD : 0x0078D7, look == TButtonLook::Normal ? 1 : 2);
  TMnemonicText m = SplitMnemonic(captionUtf8);
  SetRgb(cr, 0x000000);
  UseFont(cr, DialogFontFamily(), kDialogFontPx, m.text);
  double w = TextWidth(cr, m.text);
  double x = r.x + (r.w - w) / 2;
  DrawTextLine(cr, x, r.y, r.h, m.text);
  if (m.marked != std::string::npos) {
    // The mnemonic's underline, under the marked character.
    double from = x + TextWidth(cr, std::string_view(m.text).substr(0, m.marked));
    size_t len = 1;
    while (m.marked + len < m.text.size() && (static_cast<unsigned char>(m.text[m.marked + len]) & 0xC0) == 0x80) ++len;
    double to = x + TextWidth(cr, std::string_view(m.text).substr(0, m.marked + len));
    double y = r.y + r.h / 2.0 + kDialogFontPx / 2 + 1;
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, from, y + 0.5);
    cairo_line_to(cr, to, y + 0.5);
    cairo_stroke(cr);
  }
  if (focused) {
    static const double dash[] = {1, 1};
    cairo_set_dash(cr, dash, 2, 0);
    StrokeRect(cr, {r.x + 3, r.y + 3, r.w - 6, r.h - 6}, 0x000000);
    // StrokeRect does not set a dash itself, so without this reset later strokes on the context
    // would be dotted too.
    cairo_set_dash(cr, nullptr, 0, 0);
  }
}

std::vector<std::string> WrapText(cairo_t* cr, const std::string& utf8, double width) {
  std::vector<std::string> lines;
  std::string line;
  size_t lastBreak = std::string::npos;
  for (size_t i = 0; i < utf8.size();) {
    size_t len = 1;
    while (i + len < utf8.size() && (static_cast<unsigned char>(utf8[i + len]) & 0xC0) == 0x80) ++len;
    std::string ch = utf8.substr(i, len);
    i += len;
    if (ch == "\r") continue;
    if (ch == "\n") {
      lines.push_back(line);
      line.clear();
      lastBreak = std::string::npos;
      continue;
    }
    line += ch;
    // The offset just after the space, which therefore stays at the end of the upper line.
    if (ch == " ") lastBreak = line.size();
    // With room for six equal characters, "aa bb cc" overflows at the first c: lastBreak is 6, "aa
    // bb " is pushed and "c" begins the next line. A single character that is too wide keeps a
    // line to itself.
    if (TextWidth(cr, line) > width && line.size() > len) {
      if (lastBreak != std::string::npos && lastBreak < line.size()) {
        lines.push_back(line.substr(0, lastBreak));
        line = line.substr(lastBreak);
      } else {
        lines.push_back(line.substr(0, line.size() - len));
        line = ch;
      }
      // The old offset counted within the line just pushed and means nothing in the new one.
      lastBreak = std::string::npos;
    }
  }
  // Pushed even when empty, so the result has at least one line, and a text ending in a line break
  // ends with an empty one.
  lines.push_back(line);
  return lines;
}
}  // namespace mevok
