#include "web_run.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>

#include "host/cookies.h"
#include "player.h"
#include "player_reporter.h"
#include "player_step.h"
#include "runtime/report.h"
#include "screen_wiring.h"
#include "stop_signals.h"

namespace mevok {

namespace {

// What the run keeps between the browser's calls; main has returned by then.
struct TPageRun {
  TOptions options;
  TPlayerReporter reporter;
  std::unique_ptr<TPlayerContext> context;
};

TPageRun& PageRun() {
  static TPageRun run;
  return run;
}

bool RunIsOver(const TPageRun& run) {
  TPlayerContext& player = *run.context;
  return gPlayer.exitRequested || StopRequested() || player.screen.QuitRequested() ||
         (run.options.frames >= 0 && player.step->Periods() >= run.options.frames);
}

// The window is the page's canvas, as large as the page (or the screen, in
// full screen); the window lays the game out in it at the largest whole
// factor that fits, with $bgcolor around it.
void FollowPageSize(TScreenWiring& screen) {
  TSdlWindow* window = screen.Window();
  if (!window) return;
  double cssW = 0, cssH = 0;
  if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS) return;
  window->FollowSize(static_cast<int>(cssW), static_cast<int>(cssH));
}

// One display frame: the turn the desktop run takes before it sleeps; the
// frame loop runs the game's frames that are due by the clock and draws.
void DisplayFrame(void*) {
  TPageRun& run = PageRun();
  if (!RunIsOver(run)) {
    FollowPageSize(run.context->screen);
    run.context->step->Step();
    return;
  }
  emscripten_cancel_main_loop();
  int status = FinishPlayer(std::move(run.context), run.reporter);
  // The window is gone with the player; the page says the game ended.
  EM_ASM({ if (Module.mevokEnded) Module.mevokEnded($0); }, status);
}

}  // namespace

int StartPagePlayer(const TOptions& options, const std::string& home) {
  TPageRun& run = PageRun();
  run.options = options;
  run.reporter.headless = true;
  run.reporter.echoPlayerLines = options.verbose;
  SetReporter(&run.reporter);
  run.context = StartPlayer(run.options, home, run.reporter);
  if (!run.context) return 1;
  // The page's "Click to play" mark held the game while the page loaded; the
  // loader's two seconds would hold it again after the click, the sound too.
  if (!options.headless) run.context->step->EndHold();
  // 0 frames per second: at the browser's display frames (requestAnimationFrame).
  // Not simulating an endless loop: main returns and the page goes on.
  emscripten_set_main_loop_arg(DisplayFrame, nullptr, 0, false);
  return 0;
}

}  // namespace mevok

// The page calls this when it is hidden: a closed tab gives the player no end
// at which the settings are written.
extern "C" EMSCRIPTEN_KEEPALIVE void mevokStoreSettings() { mevok::Cookies().Store(); }

// The sound device's counts, for the page and its tests: Module.mevokAudio
// gets them (null while no game runs).
extern "C" EMSCRIPTEN_KEEPALIVE void mevokAudioCounts() {
  mevok::TPlayerContext* player = mevok::PageRun().context.get();
  if (!player || !player->sound) {
    EM_ASM({ Module.mevokAudio = null; });
    return;
  }
  mevok::TAudioDevice& device = *player->sound->device;
  EM_ASM({ Module.mevokAudio = ({ samplesOut: $0, buffers: $1, underruns: $2, firstSoundAt: $3, ringStartedAt: $4 }); },
         static_cast<double>(device.SamplesOut()), static_cast<double>(device.Buffers()),
         static_cast<double>(device.Underruns()), static_cast<double>(device.FirstSoundAt()),
         static_cast<double>(device.FirstRingStartedAt()));
}
