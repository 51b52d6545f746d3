// The MIDI player is a program of its own: the player starts it once and
// steers it by rewriting its signal file with two lines, a command letter
// ("P" play once, "R" repeat, "S" stop, "X" quit) and its argument.
#pragma once
#include <string>
#include <sys/types.h>

namespace mevok {

class TMidiControl {
 public:
  // Starts `program` with the signal file and our process id as arguments
  // (an argument vector, never a shell); a silent one plays nothing. False
  // when it could not be started.
  bool Start(const std::string& program, const std::string& signalFile, bool silent);
  // Rewrites the signal file; failures are ignored.
  void Send(char command, const std::string& argument) const;
  // Tells the MIDI player to quit, waits for it (no zombie is left) and
  // removes the signal file.
  void Stop();
  const std::string& signalFile() const { return signalFile_; }
  void SetSignalFile(const std::string& path) { signalFile_ = path; }

 private:
  std::string signalFile_;
  pid_t child_ = 0;
};

}  // namespace mevok
