/*
 * Shows a trimmed copy of the project's details in a fixed-size window that the user can drag.
 * Open fills info_ and puts the box on the overlay stack; Draw and HandleEvent then both work from
 * Bounds and OkRect, so what is painted and what reacts to the pointer stay in the same place.
 * pressed_ links a mouse press to its release and also sets the look of the OK button.
 */
#include "about_box.h"

#include "draw_kit.h"
#include "runtime/sjis.h"
#include "runtime/text_encoding.h"

namespace mevok {

namespace {
constexpr int kWidth = 380, kHeight = 300, kRow = 18;
}  // namespace

// The pointers lead to this object's own fields, so writing through them changes what Draw shows,
// and they last no longer than the box. systemName is not among them and keeps its text.
std::vector<std::string*> TAboutBox::Labels() {
  return {&title, &titleLabel, &versionLabel, &authorLabel, &mailLabel, &urlLabel,
          &appIdLabel, &licenseLabel, &licenseHeading, &createdWith, &fullStop};
}

void TAboutBox::Open(const TAboutInfo& info) {
  info_ = info;
  for (std::string* text : {&info_.title, &info_.version, &info_.author, &info_.mail, &info_.url, &info_.license,
                            &info_.appId}) {
    // A text of blanks alone becomes empty. Otherwise both ends are found: " 1.0" has first 1 and
    // last 3, which gives 3 characters, "1.0".
    size_t first = text->find_first_not_of(" \t");
    *text = first == std::string::npos ? std::string() : text->substr(first, text->find_last_not_of(" \t") - first + 1);
  }
  pressed_ = false;
  stack_.Show(this);
}

TOverlayRect TAboutBox::Bounds() const {
  return Place(kWidth, kHeight);
}

TOverlayRect TAboutBox::OkRect() const {
  TOverlayRect b = Bounds();
  // An 8 pixel margin to the right and below: in the 380 x 300 frame the button starts at 297, 267
  // and ends at 372, 292.
  return {b.x + b.w - 8 - 75, b.y + b.h - 8 - 25, 75, 25};
}

void TAboutBox::Draw(cairo_t* cr) {
  // The game behind a modal box is dimmed.
  cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
  cairo_paint(cr);
  TOverlayRect outer = Bounds();
  TOverlayRect client = DrawWindowFrame(cr, outer, ScriptTextToUtf8(title), true);
  const std::pair<const std::string*, const std::string*> rows[] = {
      {&titleLabel, &info_.title}, {&versionLabel, &info_.version}, {&authorLabel, &info_.author},
      {&mailLabel, &info_.mail},   {&urlLabel, &info_.url},         {&appIdLabel, &info_.appId},
  };
  double y = client.y + 8;
  for (const auto& [label, value] : rows) {
    std::string l = ScriptTextToUtf8(*label), v = ScriptTextToUtf8(*value);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    // The font is chosen again for each text, because a label and its value may need different
    // faces to cover their characters.
    UseFont(cr, DialogFontFamily(), kDialogFontPx, l);
    DrawTextLine(cr, client.x + 10, y, kRow, l);
    cairo_set_source_rgb(cr, 0, 0, 0);
    UseFont(cr, DialogFontFamily(), kDialogFontPx, v);
    DrawTextLine(cr, client.x + 80, y, kRow, v);
    y += kRow;
  }
  // The licence in its own box.
  std::string heading = ScriptTextToUtf8(licenseHeading);
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  UseFont(cr, DialogFontFamily(), kDialogFontPx, heading);
  DrawTextLine(cr, client.x + 10, y + 2, kRow, heading);
  y += kRow + 2;
  TOverlayRect box{client.x + 10, static_cast<int>(y), client.w - 20, 70};
  FillRect(cr, box, 0xFFFFFF);
  StrokeRect(cr, box, 0xA0A0A0);
  std::string license = ScriptTextToUtf8(info_.license);
  // The clip cuts a long licence at the box: with 15 pixel rows starting 2 below the top, four fit
  // whole in the 70 pixels. The restore lifts the clip for the line below.
  cairo_save(cr);
  cairo_rectangle(cr, box.x, box.y, box.w, box.h);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  // Has to come before WrapText, which measures in the current font.
  UseFont(cr, DialogFontFamily(), kDialogFontPx, license);
  double ly = box.y + 2;
  for (const std::string& line : WrapText(cr, license, box.w - 8)) {
    DrawTextLine(cr, box.x + 4, ly, 15, line);
    ly += 15;
  }
  cairo_restore(cr);
  // The lower panel: the system it was made with.
  std::string made = ScriptTextToUtf8(createdWith) + " " + ScriptTextToUtf8(systemName) + ScriptTextToUtf8(fullStop);
  cairo_set_source_rgb(cr, 0, 0, 0);
  UseFont(cr, DialogFontFamily(), kDialogFontPx, made);
  DrawTextLine(cr, client.x + 10, box.y + box.h + 6, kRow, made);
  DrawButton(cr, OkRect(), "OK", pressed_ ? TButtonLook::Pressed : TButtonLook::Default, true);
}

bool TAboutBox::HandleEvent(const TInputEvent& e) {
  // Dragging gets the event first, but it declines presses on the close box, so those still reach
  // the cases below.
  if (HandleDrag(e)) return true;
  switch (e.kind) {
    case TEventKind::KeyDown:
      if (!e.repeat && (e.symbol == keys::kEscape || e.symbol == keys::kReturn || e.symbol == keys::kSpace))
        Close();
      return true;
    case TEventKind::MouseDown:
      pressed_ = OkRect().Contains(e.x, e.y) || CloseBoxOf(Bounds()).Contains(e.x, e.y);
      return true;
    case TEventKind::MouseUp:
      // A release closes the box only if the press also began on a button, not when the pointer
      // was merely let go there.
      if (pressed_ && (OkRect().Contains(e.x, e.y) || CloseBoxOf(Bounds()).Contains(e.x, e.y)))
        Close();
      pressed_ = false;
      return true;
    default: return true;
  }
}

}  // namespace mevok
