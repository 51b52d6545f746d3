/*
 * Carries out the player's menu commands and passes the reporter's prints and errors on to the
 * overlays. The sound, drawing method and status bar commands follow one path: change the state
 * kept here, ask the target for the effect if there is one, then store the choice in a cookie.
 * LoadSettings and SoundStarted read those cookies back at start-up. Pause and exit act on
 * gPlayer, which the frame loop's owner shares.
 */
#include "player_ui.h"

#include <cstdlib>

#include "frame_loop.h"
#include "host/cookies.h"
#include "host/dialogs/captions.h"
#include "host/dialogs/screenshot_path.h"
#include "host/dialogs/script_dialogs.h"
#include "host/file_lookup.h"
#include "host/paths.h"
#include "host/url_opener.h"
#include "page_restart.h"
#include "player.h"
#include "player_reporter.h"
#include "resources/page.h"
#include "resources/project.h"
#include "runtime/msg.h"
#include "runtime/report.h"
#include "runtime/resource.h"
#include "runtime/sjis.h"
#include "runtime/text_encoding.h"
#include "system_natives.h"
#include "resources/resources_state.h"

namespace mevok {

void TAppCommands::LoadSettings() {
  if (GetCookie("statusBar") == "0") {
    statusBarShown_ = false;
    if (target) target->ShowStatusBar(false);
  }
  // atoi gives 0 for empty or non-numeric text, which fails the range test just as 7 does, so the
  // default method 1 stays and the target is not called.
  int method = std::atoi(GetCookie("drawingMethod").c_str());
  if (method >= 1 && method <= 3) {
    drawingMethod_ = method;
    if (target) target->ApplyDrawingMethod(method);
  }
}

void TAppCommands::SoundStarted(bool on) {
  // With on false the state becomes off and the target is not called, as there is no running sound
  // to stop. With on true and the cookie at "0", the target is told to switch off.
  soundOn_ = on && GetCookie("sound") != "0";
  if (on && !soundOn_ && target) target->EnableSound(false);
}

bool TAppCommands::DesignMode() const { return gResources.page.designMode; }

void TAppCommands::Exit() {
  if (!target || !target->CloseWindow()) gPlayer.exitRequested = true;
}

void TAppCommands::TogglePause() {
  // frameLoop is set only while a TPlayerStep lives. Its autoRun flag is the pause itself;
  // TPlayerStep also sets it, once, when the loader's hold ends.
  if (gResources.switches.disablePause || !gPlayer.frameLoop) return;
  gPlayer.frameLoop->autoRun = !gPlayer.frameLoop->autoRun;
  if (target) target->ShowPausedMark(!gPlayer.frameLoop->autoRun);
}

void TAppCommands::RestartPage() { RestartCurrentPage(); }

void TAppCommands::SaveScreenshot() {
  if (!target) return;
  std::string path = SaveScreenshotFile([this](const std::string& file) { return target->WriteScreenshot(file); });
  // An empty path means failure. The line is put together in UTF-8 for the status bar, then
  // converted back as a whole for the console, which takes script text.
  std::string line = path.empty() ? ScriptTextToUtf8(Msg("The screenshot could not be saved."))
                                  : ScriptTextToUtf8(Msg("Screenshot saved: ")) + path;
  if (target) target->ShowStatusText(line);
  ConsolePrint(Utf8ToScriptText(line));
}

void TAppCommands::ToggleSound() {
  soundOn_ = !soundOn_;
  if (target) target->EnableSound(soundOn_);
  SetCookie("sound", soundOn_ ? "1" : "0");
}

void TAppCommands::SetDrawingMethod(int method) {
  // A method out of range changes neither the state, the target nor the cookie.
  if (method < 1 || method > 3) return;
  drawingMethod_ = method;
  if (target) target->ApplyDrawingMethod(method);
  SetCookie("drawingMethod", std::to_string(method));
}

void TAppCommands::ToggleStatusBar() {
  statusBarShown_ = !statusBarShown_;
  if (target) target->ShowStatusBar(statusBarShown_);
  SetCookie("statusBar", statusBarShown_ ? "1" : "0");
}

void TAppCommands::OpenHelp() {
  const std::string& help = gPlayer.helpTarget;
  std::string problem;
  // The order decides: an existing file wins over an address, and only what is neither counts as
  // not found.
  if (help.empty()) {
    problem = Msg("This game has no help file (the project parameter helpfile names none).");
  } else if (FileExists(help)) {
    // Windows help files have no viewer here.
    if (LowerSjis(ExtensionOf(help)) == ".hlp")
      problem = Msg("Windows help files cannot be shown: ") + help;
    else
      OpenUrl(LookupPath(help));
  } else if (IsOpenableAddress(help)) {
    OpenUrl(help);
  } else {
    problem = Msg("The help file was not found: ") + help;
  }
  // Still empty means the help went to OpenUrl, so there is nothing to tell.
  if (problem.empty()) return;
  if (target) target->ShowStatusText(ScriptTextToUtf8(problem));
  ConsolePrint(problem);
}

void TAppCommands::OpenWebPage() {
  if (!webPageAddress.empty()) OpenUrl(webPageAddress);
}

TAboutInfo TAppCommands::About() const {
  TProjectManager& pm = gResources.project;
  // The values are matched by position, so their order must follow TAboutInfo.
  return {pm.GetParam("title"), pm.GetParam("version"), pm.GetParam("author"), pm.GetParam("mail"),
          pm.GetParam("url"),   pm.GetParam("license"), pm.GetParam("commentID")};
}

// commands is declared before overlays and is therefore built first, as overlays receives it here.
TPlayerUi::TPlayerUi() : overlays(ScriptDialogs().stack, commands) {}

TPlayerUi::~TPlayerUi() {
  // reporter_ is null if Start never ran, and a listener that has since replaced this one is left
  // in place.
  if (reporter_ && reporter_->listener == this) reporter_->listener = nullptr;
}

void TPlayerUi::Start(TPlayerReporter& reporter) {
  RelabelCaptions(ScriptDialogs(), overlays.about, overlays.menu);
  // Each caption serves as its own message key and is then overwritten, so a second run would look
  // up translated text.
  for (std::string* caption : {&overlays.errors.keysCaption, &overlays.errors.moreCaption})
    *caption = ScriptTextToUtf8(Msg(*caption));
  commands.LoadSettings();
  reporter_ = &reporter;
  reporter.listener = this;
}

void TPlayerUi::Seen(std::string_view text, const std::vector<std::string>& trace, bool error) {
  if (error)
    overlays.console.Error(text, trace);
  else
    overlays.console.Print(text);
}

void TPlayerUi::ShowError(const TErrorReport& report) { overlays.errors.Report(report); }

}  // namespace mevok
