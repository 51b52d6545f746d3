/*
 * Reads the command line in one pass from left to right: options first, then the word FULLSCREEN,
 * then at most one page file. One index runs through all three stages, and an option that takes a
 * value moves it past that value. The first mistake ends the parse with no result and a reason in
 * the error string. Help and version are only noted as flags here, so a mistake after them still
 * fails the parse. The usage text is kept by hand, so a new option has to be added both there and
 * in the parser.
 */
#include "options.h"

#include <cerrno>
#include <cstdlib>

namespace mevok {

// The arguments come without the program name. The error string must exist, as it is written
// without a test, and it is left alone when the parse succeeds.
std::optional<TOptions> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  TOptions o;
  std::size_t i = 0;
  // Takes the next word whatever it looks like: in "--home --headless" the home folder becomes
  // "--headless" and the headless option is not set.
  auto value = [&](const std::string& name, std::string* out) {
    if (i + 1 >= args.size()) {
      *error = name + " needs a value";
      return false;
    }
    *out = args[++i];
    return true;
  };
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The first word without two leading dashes ends the options, so in "title.cmml --headless"
    // the second word is refused as unexpected. A word with a single dash counts as a page file.
    if (a.rfind("--", 0) != 0) break;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--console") {
      o.console = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--help") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--home") {
      if (!value(a, &o.home)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(a, &o.screenshot)) return std::nullopt;
    } else if (a == "--input") {
      if (!value(a, &o.input)) return std::nullopt;
    } else if (a == "--record-audio") {
      if (!value(a, &o.recordAudio)) return std::nullopt;
    } else if (a == "--script") {
      if (!value(a, &o.script)) return std::nullopt;
    } else if (a == "--new") {
      if (!value(a, &o.newProject)) return std::nullopt;
    } else if (a == "--export-web") {
      if (!value(a, &o.exportGame)) return std::nullopt;
      // The helper has already written its own message when this fails; the assignment below
      // replaces it with one that names both values.
      if (!value(a, &o.exportOut)) {
        *error = "--export-web needs a game and an output folder";
        return std::nullopt;
      }
    } else if (a == "--scale") {
      std::string n;
      if (!value(a, &n)) return std::nullopt;
      if (n == "fill") {
        o.scaleFill = true;
      } else {
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so an old error would
        // otherwise refuse a good number.
        errno = 0;
        long scale = std::strtol(n.c_str(), &end, 10);
        // The end pointer must reach the end of the word: "2x" stops at the x and is refused. An
        // empty word passes that test, so it has its own.
        if (n.empty() || *end || errno || scale < 1 || scale > 16) {
          *error = "--scale needs a whole factor from 1 to 16 or fill, not '" + n + "'";
          return std::nullopt;
        }
        o.scale = static_cast<int>(scale);
      }
    } else if (a == "--frames") {
      std::string n;
      if (!value(a, &n)) return std::nullopt;
      char* end = nullptr;
      errno = 0;
      long frames = std::strtol(n.c_str(), &end, 10);
      // Zero is allowed here, unlike for the scale, so without the empty test an empty word would
      // be taken as 0 frames.
      if (n.empty() || *end || errno || frames < 0) {
        *error = "--frames needs a whole number of frames, not '" + n + "'";
        return std::nullopt;
      }
      o.frames = frames;
    } else {
      *error = "unknown option " + a + " (see --help)";
      return std::nullopt;
    }
  }
  // Known only in this exact spelling and before the page: "title.cmml FULLSCREEN" ends as an
  // unexpected argument.
  if (i < args.size() && args[i] == "FULLSCREEN") {
    o.fullScreen = true;
    ++i;
  }
  if (i < args.size()) o.pageFile = args[i++];
  if (i < args.size()) {
    *error = "unexpected argument " + args[i] + " (see --help)";
    return std::nullopt;
  }
  return o;
}

std::string UsageText() {
  return "usage: mevok [options] [FULLSCREEN] [PAGE]\n"
         "\n"
         "Runs a Mevok System game: the page file PAGE, or the start-up project's main page.\n"
         "\n"
         "options:\n"
         "  --home DIR              the program folder (kernel, tones.wdt, Usr, Temp)\n"
         "  --headless              no window and no sound device; time is virtual\n"
         "  --frames N              stop after N frame periods (exit 2 when an error was reported)\n"
         "  --console               echo the game's prints and error reports to standard output\n"
         "  --verbose               with --console, also the player's own lines (start-up,\n"
         "                          compiling, loading); at exit, counters such as audio underruns\n"
         "  --scale N|fill          show the game area N times larger (default: the largest\n"
         "                          that fits), or stretched over the whole window\n"
         "  --screenshot FILE.png   write the last drawn frame on exit\n"
         "  --input FILE            replay input lines: FRAME key VK down|up,\n"
         "                          FRAME mouse X Y move|down|up [left|right] (window pixels),\n"
         "                          FRAME text STRING (the rest of the line, UTF-8, typed text);\n"
         "                          frames are frame periods from 1, paused ones included\n"
         "  --script FILE           compile FILE as one class and run its body, then exit\n"
         "                          (0 normal end, 1 did not compile or boot failed, 2 runtime error)\n"
         "  --record-audio FILE.wav write every sample played to a WAV file\n"
         "  --new FOLDER            make a new UTF-8 project in FOLDER (a title page, a hero\n"
         "                          moved by the arrow keys, a README), then exit\n"
         "  --export-web GAME OUT   write the game (a project, a page or a game folder) as a web\n"
         "                          page: the folder OUT of static files, and OUT.zip\n"
         "  --help, --version       this text; the version\n"
         "  FULLSCREEN              full-screen mode (the first argument)\n";
}

}  // namespace mevok
