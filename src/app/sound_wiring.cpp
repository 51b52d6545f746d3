#include "sound_wiring.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "host/cookies.h"
#include "host/file_lookup.h"
#include "host/user_folders.h"
#include "options.h"
#include "platform/desktop/sdl_audio_device.h"
#include "platform/headless/virtual_audio_device.h"
#include "runtime/natives.h"
#include "runtime/report.h"
#include "runtime/runtime_state.h"
#include "sound/sound_system.h"

namespace mevok {

namespace {

// The machine's steady clock, for a window run whose sound device is missing.
class TSteadyClock : public TClock {
 public:
  double NowMs() override {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now() - start_).count();
  }
  void SleepMs(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

std::unique_ptr<TAudioDevice> MakeDevice(const TOptions& options, TClock& clock) {
  if (options.headless) return std::make_unique<TVirtualAudioDevice>(clock);
  std::string error;
  if (std::unique_ptr<TSdlAudioDevice> device = TSdlAudioDevice::Create(&error)) return device;
  // Games still see their play position move; nothing is heard.
  std::fprintf(stderr, "mevok: no sound device (%s); running silent\n", error.c_str());
  static TSteadyClock wallClock;  // keeps only when it started
  return std::make_unique<TVirtualAudioDevice>(wallClock);
}

// The MIDI player is built beside the player; an installed one may sit in the kernel folder.
std::string MidiPlayerProgram(const std::string& home) {
  std::string inKernel = LookupPath(home + "/kernel/midiPlayer2");
  // An executable copy in the kernel folder wins; otherwise the one beside the running program is
  // named. The name is empty when /proc/self/exe cannot be read.
  if (access(inKernel.c_str(), X_OK) == 0) return inKernel;
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : (self.parent_path() / "midiPlayer2").string();
}

// One signal file per running player, in the user's runtime folder: two
// players never steer each other's music, and a read-only program folder
// does not matter. Empty when the folder cannot be made.
std::string MidiSignalFile() {
  std::error_code ec;
  std::filesystem::path folder = UserRuntimeFolder();
  std::filesystem::create_directories(folder, ec);
  if (ec || !WritableFolder(folder.string())) return std::string();
  return (folder / ("midi-" + std::to_string(getpid()) + ".sig")).string();
}

void Refresh() {
  // gSound is null before StartSound and after StopSound; mixing then does nothing.
  if (gSound) gSound->stream.Fill();
}

}  // namespace

std::unique_ptr<TSoundSystem> StartSound(const TOptions& options, const std::string& home,
                                         TClock& clock) {
  auto sound = std::make_unique<TSoundSystem>(MakeDevice(options, clock));
  gSound = sound.get();
  TAudioStream& stream = sound->stream;
  stream.SetBufferSize(44100);
  stream.SetDelay(1000);
  if (!options.recordAudio.empty()) {
    sound->recorder = std::make_unique<TWavRecorder>();
    if (!sound->recorder->Open(options.recordAudio)) {
      std::fprintf(stderr, "mevok: cannot write the audio recording %s\n", options.recordAudio.c_str());
      gSound = nullptr;
      return nullptr;
    }
    stream.RecordTo(sound->recorder.get());
  }
  sound->sampleFiles = std::make_unique<TProgramSampleFiles>(home);
  stream.synth().sampleFiles = sound->sampleFiles.get();
  std::string table = LookupPath(home + "/tones.wdt");
  if (FileExists(table)) {
    try {
      LoadWaveTable(table, &stream.synth().waveTable());
    } catch (const std::exception& e) {
      ErrorReport(e.what(), {}, true);
    }
  }
  sound->midi.Configure(
      [home] {
        std::string signalFile = MidiSignalFile();
        if (signalFile.empty())
          std::fprintf(stderr, "mevok: cannot make the folder %s; MIDI music stays silent\n",
                       UserRuntimeFolder().c_str());
        return TMidiControl::TPlaces{MidiPlayerProgram(home), signalFile};
      },
      options.headless);

  // The device stays closed until a script starts sound.
  stream.StartStreaming();
  stream.Enable(false);
  int32_t delay = std::atoi(GetCookie("WbDelay").c_str());
  if (delay > 0) stream.SetDelay(delay);

  gRuntime.host.soundRefresh = Refresh;
  return sound;
}

void StopSound(std::unique_ptr<TSoundSystem> sound, bool verbose) {
  if (!sound) return;
  sound->stream.FinishRecording();
  if (sound->recorder) sound->recorder->Close();
  sound->midi.Stop();
  if (verbose) {
    TAudioDevice& device = *sound->device;
    std::fprintf(stderr, "mevok: audio underruns: %llu (%llu after the first second)\n",
                 static_cast<unsigned long long>(device.Underruns()),
                 static_cast<unsigned long long>(device.UnderrunsAfterFirstSecond()));
    // The virtual device plays no buffers and looks at no samples.
    if (device.Buffers() > 0)
      std::fprintf(stderr, "mevok: audio out: %llu samples in %llu buffers, the first sound after %lld (its ring after %lld)\n",
                   static_cast<unsigned long long>(device.SamplesOut()), static_cast<unsigned long long>(device.Buffers()),
                   static_cast<long long>(device.FirstSoundAt()), static_cast<long long>(device.FirstRingStartedAt()));
  }
  gRuntime.host.soundRefresh = nullptr;
  gSound = nullptr;
}

}  // namespace mevok
