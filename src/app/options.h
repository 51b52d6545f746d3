// The command line: options first, then an optional "FULLSCREEN" and an
// optional page file.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace mevok {

struct TOptions {
  std::string home;            // --home DIR; empty: the default program folder
  bool headless = false;       // --headless
  long frames = -1;            // --frames N; -1: run until closed
  bool console = false;        // --console
  bool verbose = false;        // --verbose
  std::string screenshot;      // --screenshot FILE.png
  std::string input;           // --input FILE
  std::string recordAudio;     // --record-audio FILE.wav
  std::string script;          // --script FILE
  std::string newProject;      // --new FOLDER
  std::string exportGame;      // --export-web GAME OUT
  std::string exportOut;
  int scale = 0;               // --scale N; 0: the largest that fits
  bool scaleFill = false;      // --scale fill
  bool help = false;
  bool version = false;
  bool fullScreen = false;     // first argument FULLSCREEN
  std::string pageFile;        // first remaining argument
};

// The options, or nothing after writing a one-line reason to *error.
std::optional<TOptions> ParseOptions(const std::vector<std::string>& args, std::string* error);

std::string UsageText();

}  // namespace mevok
