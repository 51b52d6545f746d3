// The player's entry point: reads the command line and runs a script or a game.
#include <csignal>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstdio>
#include <string>
#include <vector>

#include "boot.h"
#include "new_project.h"
#include "options.h"
#include "player.h"
#include "player_reporter.h"
#include "runtime/report.h"
#include "runtime/version.h"
#include "script_mode.h"
#include "web_export.h"
#ifdef MEVOK_PAGE_LOOP
#include "web_run.h"
#endif

int main(int argc, char** argv) {
  using namespace mevok;
  // Writing past the file size limit fails like a full disk (and is reported)
  // instead of killing the player.
  std::signal(SIGXFSZ, SIG_IGN);
#if defined(__GLIBC__)
  // Scripts make and drop large tables and arrays again and again (a page's
  // objects, a level's map): keep freed memory for the next one instead of
  // handing it back to the system and faulting it in anew each time. Peak
  // memory is unchanged; ten 100,000-key tables in a row run 15% faster.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  std::optional<TOptions> options = ParseOptions(args, &error);
  if (!options) {
    std::fprintf(stderr, "mevok: %s\n", error.c_str());
    return 1;
  }
  if (options->help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::printf("mevok %s\n", kVersionText);
    return 0;
  }
  std::string home = FindHome(options->home, argv[0]);
  if (!options->newProject.empty()) return CreateNewProject(options->newProject, home);
  TPlayerReporter reporter;
  reporter.headless = true;
  SetReporter(&reporter);
  reporter.echoPlayerLines = options->verbose;
  if (!options->exportGame.empty()) return ExportWeb(options->exportGame, options->exportOut, home);
  if (!options->script.empty()) return RunScript(options->script, home, options->console, reporter);

#ifdef MEVOK_PAGE_LOOP
  // In the browser page the window's run is stepped by the page's display frames.
  if (!options->headless) return StartPagePlayer(*options, home);
#endif
  return RunPlayer(*options, home, reporter);
}
