// The about box: the project's title, version, author, mail, web address,
// identifier and licence, and the system it was made with. Modal; OK, Enter,
// Escape or its close box close it.
#pragma once
#include <string>
#include <vector>

#include "dialog_window.h"
#include "overlay_stack.h"
#include "player_commands.h"

namespace mevok {

class TAboutBox : public TDialogWindow {
 public:
  explicit TAboutBox(TOverlayStack& stack) : stack_(stack) {}

  // Captions, Shift-JIS.
  std::string title = "Application Properties";
  std::string titleLabel = "Title", versionLabel = "Version", authorLabel = "Author", mailLabel = "Mail",
              urlLabel = "URL", appIdLabel = "AppID", licenseLabel = "License", licenseHeading = "License",
              createdWith = "This Program is created with", fullStop = ".";
  std::string systemName = "Mevok System Ver 1.27";

  // Every caption the message table may replace.
  std::vector<std::string*> Labels();

  // Shows `info`, each text without the spaces around it (a project's
  // version is often " 1.0", written to follow the title in the caption).
  void Open(const TAboutInfo& info);
  const TAboutInfo& Shown() const { return info_; }

  void Draw(cairo_t* cr) override;
  TOverlayRect Bounds() const override;
  bool HandleEvent(const SDL_Event& e) override;
  bool Modal() const override { return true; }

  TOverlayRect OkRect() const;

 private:
  TOverlayStack& stack_;
  TAboutInfo info_;
  bool pressed_ = false;
};

}  // namespace mevok
