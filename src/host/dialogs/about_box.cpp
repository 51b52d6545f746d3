#include "about_box.h"

#include "draw_kit.h"
#include "runtime/sjis.h"

namespace mevok {

namespace {
constexpr int kWidth = 380, kHeight = 300, kRow = 18;
}  // namespace

std::vector<std::string*> TAboutBox::Labels() {
  return {&title, &titleLabel, &versionLabel, &authorLabel, &mailLabel, &urlLabel,
          &appIdLabel, &licenseLabel, &licenseHeading, &createdWith, &fullStop};
}

void TAboutBox::Open(const TAboutInfo& info) {
  info_ = info;
  for (std::string* text : {&info_.title, &info_.version, &info_.author, &info_.mail, &info_.url, &info_.license,
                            &info_.appId}) {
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
  return {b.x + b.w - 8 - 75, b.y + b.h - 8 - 25, 75, 25};
}

void TAboutBox::Draw(cairo_t* cr) {
  // The game behind a modal box is dimmed.
  cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
  cairo_paint(cr);
  TOverlayRect outer = Bounds();
  TOverlayRect client = DrawWindowFrame(cr, outer, ToUtf8(title), true);
  const std::pair<const std::string*, const std::string*> rows[] = {
      {&titleLabel, &info_.title}, {&versionLabel, &info_.version}, {&authorLabel, &info_.author},
      {&mailLabel, &info_.mail},   {&urlLabel, &info_.url},         {&appIdLabel, &info_.appId},
  };
  double y = client.y + 8;
  for (const auto& [label, value] : rows) {
    std::string l = ToUtf8(*label), v = ToUtf8(*value);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    UseFont(cr, gDialogFontFamily, kDialogFontPx, l);
    DrawTextLine(cr, client.x + 10, y, kRow, l);
    cairo_set_source_rgb(cr, 0, 0, 0);
    UseFont(cr, gDialogFontFamily, kDialogFontPx, v);
    DrawTextLine(cr, client.x + 80, y, kRow, v);
    y += kRow;
  }
  // The licence in its own box.
  std::string heading = ToUtf8(licenseHeading);
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  UseFont(cr, gDialogFontFamily, kDialogFontPx, heading);
  DrawTextLine(cr, client.x + 10, y + 2, kRow, heading);
  y += kRow + 2;
  TOverlayRect box{client.x + 10, static_cast<int>(y), client.w - 20, 70};
  FillRect(cr, box, 0xFFFFFF);
  StrokeRect(cr, box, 0xA0A0A0);
  std::string license = ToUtf8(info_.license);
  cairo_save(cr);
  cairo_rectangle(cr, box.x, box.y, box.w, box.h);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  UseFont(cr, gDialogFontFamily, kDialogFontPx, license);
  double ly = box.y + 2;
  for (const std::string& line : WrapText(cr, license, box.w - 8)) {
    DrawTextLine(cr, box.x + 4, ly, 15, line);
    ly += 15;
  }
  cairo_restore(cr);
  // The lower panel: the system it was made with.
  std::string made = ToUtf8(createdWith) + " " + ToUtf8(systemName) + ToUtf8(fullStop);
  cairo_set_source_rgb(cr, 0, 0, 0);
  UseFont(cr, gDialogFontFamily, kDialogFontPx, made);
  DrawTextLine(cr, client.x + 10, box.y + box.h + 6, kRow, made);
  DrawButton(cr, OkRect(), "OK", pressed_ ? TButtonLook::Pressed : TButtonLook::Default, true);
}

bool TAboutBox::HandleEvent(const SDL_Event& e) {
  if (HandleDrag(e)) return true;
  switch (e.type) {
    case SDL_KEYDOWN:
      if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_RETURN ||
                            e.key.keysym.sym == SDLK_KP_ENTER || e.key.keysym.sym == SDLK_SPACE))
        Close();
      return true;
    case SDL_MOUSEBUTTONDOWN:
      pressed_ = OkRect().Contains(e.button.x, e.button.y) || CloseBoxOf(Bounds()).Contains(e.button.x, e.button.y);
      return true;
    case SDL_MOUSEBUTTONUP:
      if (pressed_ && (OkRect().Contains(e.button.x, e.button.y) || CloseBoxOf(Bounds()).Contains(e.button.x, e.button.y)))
        Close();
      pressed_ = false;
      return true;
    default: return true;
  }
}

}  // namespace mevok
