// The MIDI player: a program of its own, started by the Mevok player and
// steered through a signal file of two lines, a command letter and its
// argument: "P" plays a MIDI file once, "R" repeatedly, "S" stops, "X" quits.
// It also quits when the player that started it is gone.
//
// usage: midiPlayer2 SIGNAL-FILE PLAYER-PID [silent]
#include <fluidsynth.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const char* const kSoundFonts[] = {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2"};

struct TCommand {
  char letter = 0;
  std::string argument;
};

// The signal file's time stamp, or 0 when it is missing.
long long Stamp(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return 0;
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec + st.st_size;
}

TCommand ReadCommand(const std::string& path) {
  TCommand c;
  std::ifstream in(path);
  std::string letter;
  if (!std::getline(in, letter) || letter.empty()) return c;
  c.letter = letter[0];
  std::getline(in, c.argument);
  if (!c.argument.empty() && c.argument.back() == '\r') c.argument.pop_back();
  return c;
}

// A player that has exited but is not yet reaped still answers kill(pid, 0);
// its state in /proc tells. (A parent that reads the player's output to its
// end before reaping it would otherwise wait on this program for ever, as it
// holds the same output.)
bool Zombie(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t end = stat.rfind(')');  // the state follows the command name
  return end != std::string::npos && end + 2 < stat.size() && (stat[end + 2] == 'Z' || stat[end + 2] == 'X');
}

bool Alive(pid_t pid) {
  if (getppid() == pid) return true;
  if (kill(pid, 0) != 0 && errno != EPERM) return false;
  return !Zombie(pid);
}

class TMidiSynth {
 public:
  explicit TMidiSynth(bool silent) {
    settings_ = new_fluid_settings();
    fluid_settings_setint(settings_, "synth.verbose", 0);
    synth_ = new_fluid_synth(settings_);
    if (!silent) {
      driver_ = new_fluid_audio_driver(settings_, synth_);
      if (!driver_) std::fputs("midiPlayer2: no sound device; MIDI music stays silent\n", stderr);
    }
  }
  ~TMidiSynth() {
    Stop();
    if (driver_) delete_fluid_audio_driver(driver_);
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
  }

  void Play(const std::string& file, bool repeat) {
    Stop();
    LoadSoundFont();
    player_ = new_fluid_player(synth_);
    if (fluid_player_add(player_, file.c_str()) != FLUID_OK) {
      std::fprintf(stderr, "midiPlayer2: cannot play %s\n", file.c_str());
      Stop();
      return;
    }
    fluid_player_set_loop(player_, repeat ? -1 : 1);
    fluid_player_play(player_);
  }

  void Stop() {
    if (!player_) return;
    fluid_player_stop(player_);
    fluid_player_join(player_);
    delete_fluid_player(player_);
    player_ = nullptr;
    fluid_synth_system_reset(synth_);
  }

 private:
  // The sound font is large; it is read when the first file plays.
  void LoadSoundFont() {
    if (fontLoaded_) return;
    fontLoaded_ = true;
    for (const char* font : kSoundFonts)
      if (access(font, R_OK) == 0 && fluid_synth_sfload(synth_, font, 1) != FLUID_FAILED) return;
    std::fputs("midiPlayer2: no General MIDI sound font (fluid-soundfont-gm)\n", stderr);
  }

  bool fontLoaded_ = false;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_audio_driver_t* driver_ = nullptr;
  fluid_player_t* player_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: midiPlayer2 SIGNAL-FILE PLAYER-PID [silent]\n", stderr);
    return 1;
  }
  std::string signalFile = argv[1];
  pid_t player = static_cast<pid_t>(std::atol(argv[2]));
  bool silent = argc > 3 && std::string(argv[3]) == "silent";
  TMidiSynth synth(silent);
  // A command left from an earlier run is not carried out.
  long long seen = Stamp(signalFile);
  while (Alive(player)) {
    usleep(100 * 1000);
    long long stamp = Stamp(signalFile);
    if (stamp == seen) continue;
    seen = stamp;
    TCommand c = ReadCommand(signalFile);
    if (c.letter == 'P' || c.letter == 'R') synth.Play(c.argument, c.letter == 'R');
    else if (c.letter == 'S') synth.Stop();
    else if (c.letter == 'X') break;
  }
  return 0;
}
