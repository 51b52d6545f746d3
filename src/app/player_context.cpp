// What the subsystems ask of the running player, answered by its parts: the
// screen wiring (frame loop, window, platform), the overlays and the sound.
#include "host/dialogs/script_dialogs.h"
#include "player.h"
#include "sound_wiring.h"

namespace mevok {

TPlayerContext::TPlayerContext(const TOptions& runOptions) : options(runOptions), screen(runOptions) {}

TPlayerContext::~TPlayerContext() {
  step.reset();
  if (sound) StopSound(std::move(sound), false);
  // What points at this context goes before the overlays do.
  if (Screen().Host() == this) Screen().SetHost(nullptr);
  if (InputEvents().filter == this) InputEvents().filter = nullptr;
  if (Mouse().frames == this) Mouse().frames = nullptr;
  if (ScriptDialogs().stack.window == this) ScriptDialogs().stack.window = nullptr;
}

void TPlayerContext::Connect() {
  Screen().SetHost(this);
  InputEvents().filter = this;
  Mouse().frames = this;
  ScriptDialogs().stack.window = this;
  ui.commands.target = this;
}

// --- The screen: the drawn frame and the overlays over it.

bool TPlayerContext::DrawingFrame() const { return screen.DrawingFrame(); }
bool TPlayerContext::OverlayShown() const { return !ScriptDialogs().stack.IsEmpty(); }
void TPlayerContext::DrawOverlay(cairo_t* cr, int width, int height) { ui.overlays.Draw(cr, width, height); }

// --- Every input event: the shown dialog or menu, then the player's keys.

bool TPlayerContext::Consume(const TInputEvent& e) { return ui.overlays.HandleEvent(e); }

// --- The mouse's turns of the frame loop.

void TPlayerContext::DesignStep() { screen.DesignStep(); }
void TPlayerContext::RunFrameLoop() { screen.RunFrameLoop(); }

// --- The window the overlays are shown in.

void TPlayerContext::WindowToGame(int* x, int* y) { screen.WindowToGame(x, y); }

void TPlayerContext::TextInputArea(const TOverlayRect* r) {
  if (r)
    screen.StartTextInput(r->x, r->y, r->w, r->h);
  else
    screen.StopTextInput();
}

std::string TPlayerContext::ClipboardText() { return screen.Platform().ClipboardText(); }
void TPlayerContext::SetClipboardText(const std::string& utf8) { screen.Platform().SetClipboardText(utf8); }

// --- The menu's commands.

bool TPlayerContext::CloseWindow() {
  if (!screen.Window()) return false;
  screen.Platform().RequestQuit();
  return true;
}

void TPlayerContext::ApplyDrawingMethod(int method) { screen.SetDrawingMethod(method); }
int TPlayerContext::CurrentDrawingMethod() const { return screen.DrawingMethod(); }
void TPlayerContext::ShowStatusBar(bool shown) { screen.SetStatusBar(shown); }
void TPlayerContext::ShowStatusText(const std::string& utf8) { screen.SetStatusText(utf8); }
void TPlayerContext::ShowPausedMark(bool shown) { screen.SetPausedMark(shown); }
bool TPlayerContext::WriteScreenshot(const std::string& path) { return screen.WriteFrame(path); }

void TPlayerContext::EnableSound(bool on) {
  if (sound) sound->SetSoundOn(on);
}

}  // namespace mevok
