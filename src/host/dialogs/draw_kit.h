// Drawing helpers shared by the overlays: fonts found through fontconfig (a
// face that lacks a character of the text gives way to IPA Gothic), text in
// Shift-JIS or UTF-8, and the few widgets the dialogs are made of, in the
// colours of a plain desktop dialog.
#pragma once
#include <cairo.h>

#include <string>
#include <string_view>
#include <vector>

#include "overlay.h"

namespace mevok {

// The font family of the player's own dialogs and menu (the message table may
// name another one, as UTF-8): ScriptDialogs().fontFamily.
const std::string& DialogFontFamily();
constexpr double kDialogFontPx = 12;

// Selects a face of `familyUtf8` that can draw all of `textUtf8`, at `pixels`.
void UseFont(cairo_t* cr, const std::string& familyUtf8, double pixels, std::string_view textUtf8);

double TextWidth(cairo_t* cr, std::string_view utf8);
// Words of the text laid into lines no wider than `width` in the current
// font; long words break anywhere; line breaks in the text are kept.
std::vector<std::string> WrapText(cairo_t* cr, const std::string& utf8, double width);
// A context on a tiny surface for measuring text outside drawing (layouts).
cairo_t* MeasureContext();
// Draws with the baseline placed so the text sits vertically centred in a
// line of `lineHeight` starting at top.
void DrawTextLine(cairo_t* cr, double x, double top, double lineHeight, std::string_view utf8);

// A caption with an "&" mnemonic: the text without it, and the byte offset of
// the marked character (npos when none). "&&" stands for "&".
struct TMnemonicText {
  std::string text;
  size_t marked = std::string::npos;
  char key = 0;  // the marked character, lower-cased, when it is ASCII
};
TMnemonicText SplitMnemonic(std::string_view utf8);

void FillRect(cairo_t* cr, const TOverlayRect& r, unsigned rgb);
void StrokeRect(cairo_t* cr, const TOverlayRect& r, unsigned rgb, double width = 1);

// A window frame with a title bar and a close box; returns the client area.
constexpr int kTitleBarHeight = 22;
TOverlayRect DrawWindowFrame(cairo_t* cr, const TOverlayRect& outer, std::string_view titleUtf8, bool active);
TOverlayRect CloseBoxOf(const TOverlayRect& outer);

enum class TButtonLook { Normal, Default, Pressed };
// A push button with its caption (Shift-JIS converted by the caller); a focus
// mark when `focused`.
void DrawButton(cairo_t* cr, const TOverlayRect& r, std::string_view captionUtf8, TButtonLook look, bool focused);

}  // namespace mevok
