// The MIDI player is a program of its own: the player starts it when the
// first MIDI file is to play (most games never play one) and steers it by
// rewriting its signal file with two lines, a command letter ("P" play once,
// "R" repeat, "S" stop, "X" quit) and its argument.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>

namespace mevok {

class TMidiControl {
 public:
  // Where the MIDI player program and its signal file are; an empty signal
  // file when it cannot be made (the locator says why).
  struct TPlaces {
    std::string program;
    std::string signalFile;
  };
  using TLocate = std::function<TPlaces()>;

  // Nothing is looked up or started yet: `locate` is asked once, when the
  // first file is to play. A silent MIDI player plays nothing.
  void Configure(TLocate locate, bool silent);
  // Rewrites the signal file (failures are ignored). The first "P" or "R"
  // starts the MIDI player, which carries out the command it finds waiting;
  // a command before any music has nothing to steer and is dropped.
  void Send(char command, const std::string& argument);
  // Tells a started MIDI player to quit, waits for it (no zombie is left) and
  // removes the signal file.
  void Stop();
  bool started() const { return child_ > 0; }
  const std::string& signalFile() const { return places_.signalFile; }
  // Commands go to `path`, and no program is started: for tests.
  void SetSignalFile(const std::string& path);

 private:
  void Locate();
  // Starts the program with the signal file, our process id and "pending"
  // as arguments (an argument vector, never a shell).
  void Launch();
  void Write(char command, const std::string& argument) const;

  TLocate locate_;
  bool silent_ = false;
  bool located_ = false;
  bool launched_ = false;  // tried once, whether or not it started
  TPlaces places_;
  pid_t child_ = 0;
};

}  // namespace mevok
