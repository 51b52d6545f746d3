// The MIDI player: a program of its own, started by the Mevok player and
// steered through a signal file of two lines, a command letter and its
// argument: "P" plays a MIDI file once, "R" repeatedly, "S" stops, "X" quits.
// It also quits when the player that started it is gone. With "pending" it
// carries out the command already in the signal file (the player starts it
// with the first file to play). With "trace" it says on standard output when
// it is ready and what each command did, for tests.
//
// usage: midiPlayer2 SIGNAL-FILE PLAYER-PID [pending] [silent] [trace]
//        midiPlayer2 --render FILE.mid OUT.wav   (as it would play, as fast as it can, to a file)
#include <fluidsynth.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "lazy_libs/alsa_errors.h"
#include "lazy_libs/lazy_library.h"

namespace {

const char* const kSoundFonts[] = {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2"};

// FluidSynth's own gain (0.2) plays a typical General MIDI file some 19 dB
// below the player's built-in music; this one plays it as loud (measured by
// RecordedAudio.MidiPlaysAsLoudAsTheBuiltInMusic).
constexpr double kGain = 1.7;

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

// FluidSynth, opened when the first file is to play (FluidSynth brings some
// sixty libraries and an audio connection; a --render needs no device).
#define MEVOK_FLUID_FUNCTIONS(X)                                                                           \
  X(new_fluid_settings) X(delete_fluid_settings) X(fluid_settings_setint) X(new_fluid_synth)              \
  X(delete_fluid_synth) X(fluid_synth_sfload) X(fluid_synth_system_reset) X(new_fluid_audio_driver)       \
  X(delete_fluid_audio_driver) X(new_fluid_player) X(delete_fluid_player) X(fluid_player_add)             \
  X(fluid_player_set_loop) X(fluid_player_play) X(fluid_player_stop) X(fluid_player_join)                \
  X(fluid_player_get_status) X(fluid_settings_setnum) X(fluid_settings_setstr) X(new_fluid_file_renderer) \
  X(delete_fluid_file_renderer) X(fluid_file_renderer_process_block) X(fluid_is_midifile)

struct TFluid {
#define MEVOK_FLUID_MEMBER(name) decltype(&::name) name = nullptr;
  MEVOK_FLUID_FUNCTIONS(MEVOK_FLUID_MEMBER)
#undef MEVOK_FLUID_MEMBER
};

// nullptr, said once, when the library or one of its functions is missing.
const TFluid* Fluid() {
  static const std::optional<TFluid> fluid = []() -> std::optional<TFluid> {
    static mevok::TLazyLibrary library("libfluidsynth.so.3", mevok::TLazyLibrary::TNeed::Optional);
    TFluid f;
    bool complete = true;
#define MEVOK_FLUID_FIND(name)                                       \
  f.name = reinterpret_cast<decltype(&::name)>(library.Find(#name)); \
  complete = complete && f.name;
    MEVOK_FLUID_FUNCTIONS(MEVOK_FLUID_FIND)
#undef MEVOK_FLUID_FIND
    if (complete) return f;
    std::fprintf(stderr, "midiPlayer2: %s; MIDI music stays silent\n", library.Error().c_str());
    return std::nullopt;
  }();
  return fluid ? &*fluid : nullptr;
}

fluid_settings_t* NewSettings(const TFluid& f) {
  fluid_settings_t* settings = f.new_fluid_settings();
  f.fluid_settings_setint(settings, "synth.verbose", 0);
  f.fluid_settings_setnum(settings, "synth.gain", kGain);
  return settings;
}

// The first General MIDI sound font that loads; false, said, when none does.
bool LoadSoundFont(const TFluid& f, fluid_synth_t* synth) {
  for (const char* font : kSoundFonts)
    if (access(font, R_OK) == 0 && f.fluid_synth_sfload(synth, font, 1) != FLUID_FAILED) return true;
  std::fputs("midiPlayer2: no General MIDI sound font (fluid-soundfont-gm)\n", stderr);
  return false;
}

// Plays `midi` once into the WAV file `wav` (44100 Hz stereo, 16 bits), on the
// sample clock rather than the real one. The exit status.
int Render(const std::string& midi, const std::string& wav) {
  const TFluid* fluid = Fluid();
  if (!fluid) return 1;
  const TFluid& f = *fluid;
  fluid_settings_t* settings = NewSettings(f);
  f.fluid_settings_setstr(settings, "audio.file.name", wav.c_str());
  f.fluid_settings_setstr(settings, "audio.file.type", "wav");
  f.fluid_settings_setstr(settings, "player.timing-source", "sample");
  f.fluid_settings_setint(settings, "synth.lock-memory", 0);
  fluid_synth_t* synth = f.new_fluid_synth(settings);
  int status = 1;
  if (LoadSoundFont(f, synth)) {
    fluid_player_t* player = f.new_fluid_player(synth);
    fluid_file_renderer_t* renderer = f.new_fluid_file_renderer(synth);
    if (!renderer) {
      std::fprintf(stderr, "midiPlayer2: cannot write %s\n", wav.c_str());
    } else if (!f.fluid_is_midifile(midi.c_str()) || f.fluid_player_add(player, midi.c_str()) != FLUID_OK) {
      std::fprintf(stderr, "midiPlayer2: cannot play %s\n", midi.c_str());
    } else {
      f.fluid_player_play(player);
      status = 0;
      while (status == 0 && f.fluid_player_get_status(player) == FLUID_PLAYER_PLAYING)
        if (f.fluid_file_renderer_process_block(renderer) != FLUID_OK) {
          std::fprintf(stderr, "midiPlayer2: cannot write %s\n", wav.c_str());
          status = 1;
        }
    }
    if (renderer) f.delete_fluid_file_renderer(renderer);
    f.delete_fluid_player(player);
  }
  f.delete_fluid_synth(synth);
  f.delete_fluid_settings(settings);
  return status;
}

class TMidiSynth {
 public:
  // nullptr without FluidSynth.
  static std::unique_ptr<TMidiSynth> Create(bool silent) {
    const TFluid* fluid = Fluid();
    return fluid ? std::unique_ptr<TMidiSynth>(new TMidiSynth(*fluid, silent)) : nullptr;
  }
  ~TMidiSynth() {
    Stop();
    if (driver_) f_.delete_fluid_audio_driver(driver_);
    f_.delete_fluid_synth(synth_);
    f_.delete_fluid_settings(settings_);
  }

  // True when the file plays.
  bool Play(const std::string& file, bool repeat) {
    Stop();
    LoadFontOnce();
    player_ = f_.new_fluid_player(synth_);
    // The player only reads the file when it plays: a missing one would pass.
    if (!f_.fluid_is_midifile(file.c_str()) || f_.fluid_player_add(player_, file.c_str()) != FLUID_OK) {
      std::fprintf(stderr, "midiPlayer2: cannot play %s\n", file.c_str());
      Stop();
      return false;
    }
    f_.fluid_player_set_loop(player_, repeat ? -1 : 1);
    return f_.fluid_player_play(player_) == FLUID_OK;
  }

  // True when a file was playing.
  bool Stop() {
    if (!player_) return false;
    f_.fluid_player_stop(player_);
    f_.fluid_player_join(player_);
    f_.delete_fluid_player(player_);
    player_ = nullptr;
    f_.fluid_synth_system_reset(synth_);
    return true;
  }

 private:
  TMidiSynth(const TFluid& fluid, bool silent) : f_(fluid) {
    settings_ = NewSettings(f_);
    synth_ = f_.new_fluid_synth(settings_);
    if (!silent) {
      mevok::SilenceAlsaErrors();
      driver_ = f_.new_fluid_audio_driver(settings_, synth_);
      if (!driver_) std::fputs("midiPlayer2: no sound device; MIDI music stays silent\n", stderr);
    }
  }

  // The sound font is large; it is read when the first file plays.
  void LoadFontOnce() {
    if (fontLoaded_) return;
    fontLoaded_ = true;
    LoadSoundFont(f_, synth_);
  }

  const TFluid& f_;
  bool fontLoaded_ = false;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_audio_driver_t* driver_ = nullptr;
  fluid_player_t* player_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--render") return Render(argv[2], argv[3]);
  if (argc < 3) {
    std::fputs("usage: midiPlayer2 SIGNAL-FILE PLAYER-PID [pending] [silent] [trace]\n       midiPlayer2 --render FILE.mid OUT.wav\n",
               stderr);
    return 1;
  }
  std::string signalFile = argv[1];
  pid_t player = static_cast<pid_t>(std::atol(argv[2]));
  bool pending = false, silent = false, trace = false;
  for (int i = 3; i < argc; ++i) {
    pending = pending || std::string(argv[i]) == "pending";
    silent = silent || std::string(argv[i]) == "silent";
    trace = trace || std::string(argv[i]) == "trace";
  }
  auto report = [trace](const std::string& line) {
    if (!trace) return;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  // SIGUSR1 only wakes the wait below early: the player sends it with a
  // command that should not wait for the next look at the file (its exit).
  struct sigaction wake {};
  wake.sa_handler = [](int) {};
  sigaction(SIGUSR1, &wake, nullptr);
  std::unique_ptr<TMidiSynth> synth;  // made for the first file to play
  // A command left from an earlier run is not carried out; one the player
  // wrote before starting this program is, at once.
  long long seen = pending ? 0 : Stamp(signalFile);
  report("ready");
  for (bool first = true; Alive(player); first = false) {
    if (!first) usleep(100 * 1000);
    long long stamp = Stamp(signalFile);
    if (stamp == seen) continue;
    seen = stamp;
    TCommand c = ReadCommand(signalFile);
    if (c.letter == 'P' || c.letter == 'R') {
      if (!synth) synth = TMidiSynth::Create(silent);
      bool playing = synth && synth->Play(c.argument, c.letter == 'R');
      report(std::string(1, c.letter) + (playing ? " playing" : " not playing"));
    } else if (c.letter == 'S') {
      report(synth && synth->Stop() ? "S stopped" : "S nothing playing");
    } else if (c.letter == 'X') {
      report("X");
      break;
    }
  }
  // A player that was killed could not remove its signal file.
  if (!Alive(player)) std::remove(signalFile.c_str());
  return 0;
}
