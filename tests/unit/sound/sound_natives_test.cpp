/*
 * Calls the native methods of the three script classes by name and checks what they did to one
 * TSoundSystem. The fixture publishes that system through gSound before a test body runs and
 * withdraws it before the system is destroyed. Effects and music are observed through the manual
 * device and the synthesizer's state, MIDI requests through the text of a signal file. The sound
 * files lie in a folder that is created and removed for each test.
 */
#include "sound/sound_natives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "native_harness.h"
#include "sound/sound_system.h"
#include "sound_fixture.h"

namespace mevok {
namespace {

namespace fs = std::filesystem;
using test::MusicFileBytes;
using test::TCommands;
using test::TManualDevice;
using test::WavBytes;

// The three sound classes with their natives bound, over a device the test
// steers, in a scratch folder holding the files the scripts name.
class SoundNatives : public ::testing::Test, public test::TNativeHarness {
 protected:
  SoundNatives() {
    effect = DeclareClass("SoundEffect", {"_n_loadSE", "_n_play", "_n_freeSE"});
    bgm = DeclareClass("BGM", {"_n_play"});
    media = DeclareClass("MediaPlayer", {"_n_start", "_n_stop", "_n_setEnable", "_n_setVolume", "_n_setDelay",
                                         "_n_setBSize", "_n_calibration", "_n_sound", "_n_getPlayPos"});
    BindNativeTable(kSoundEffectNatives, effect);
    BindNativeTable(kBgmNatives, bgm);
    BindNativeTable(kMediaPlayerNatives, media);
    auto owned = std::make_unique<TManualDevice>();
    // The raw pointer is taken before ownership moves into the sound system, and stays valid only
    // as long as sound lives.
    device = owned.get();
    sound = std::make_unique<TSoundSystem>(std::move(owned));
    gSound = sound.get();
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("mevok_sound_natives_" + std::to_string(getpid()));
    fs::create_directories(dir);
    Write("hit.wav", WavBytes(8, 44100, 500));
    // Ten channels are declared but only the first has commands; the other nine are written with
    // length 0.
    Write("tune.WBR", MusicFileBytes(1000, 10, {TCommands().Volume(50).Note(45, 20000).bytes}));
    // A bare four-byte tag will do, because the tests look only at the signal written for this
    // file.
    Write("song.mid", {'M', 'T', 'h', 'd'});
    sound->midi.SetSignalFile((dir / "sig").string());
  }
  ~SoundNatives() override {
    // The member sound is destroyed after this body has run, so the global must be cleared here or
    // it would dangle.
    gSound = nullptr;
    ReleaseHeld();
    fs::remove_all(dir);
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // when Write returns.
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  TValue File(const std::string& name) { return Str((dir / name).string()); }
  std::string Signal() {
    std::ifstream in(dir / "sig");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  TClassRecord *effect, *bgm, *media;
  TManualDevice* device;
  std::unique_ptr<TSoundSystem> sound;
  fs::path dir;
};

TEST_F(SoundNatives, EffectsLoadPlayAndFree) {
  TValue handle = Call(effect, "_n_loadSE", {File("hit.wav")});
  ASSERT_EQ(handle.tag, vtInt);
  EXPECT_NE(handle.i, 0);
  // A failed load gives 0, which is why a good handle must differ from 0.
  EXPECT_EQ(Call(effect, "_n_loadSE", {File("missing.wav")}).i, 0);
  // The second argument asks for repetition and the third is the volume. Repeating makes the loop
  // length the whole file, 500 samples, and the first play lands in voice 1.
  Call(effect, "_n_play", {handle, TValue::Int(1), TValue::Int(50)});
  EXPECT_TRUE(device->playing);
  EXPECT_EQ(sound->stream.synth().voices()[1].volume, 50);
  EXPECT_EQ(sound->stream.synth().voices()[1].loopLength, 500);
  Call(effect, "_n_freeSE", {TValue::Int(0)});  // 0 names nothing
  EXPECT_TRUE(device->playing);
  Call(effect, "_n_freeSE", {TValue::Int(999)});  // any other value closes the device
  EXPECT_FALSE(device->playing);
  // Closing the device leaves loaded effects in place; only freeing the handle itself removes one.
  EXPECT_TRUE(sound->stream.HasEffect(handle.i));
  Call(effect, "_n_freeSE", {handle});
  EXPECT_FALSE(sound->stream.HasEffect(handle.i));
}

TEST_F(SoundNatives, SwitchOffKeepsEffectsAndMusicFromStartingButNotTheSynthesizer) {
  TValue handle = Call(effect, "_n_loadSE", {File("hit.wav")});
  sound->SetSoundOn(false);
  Call(effect, "_n_play", {handle});
  Call(bgm, "_n_play", {File("tune.WBR")});
  EXPECT_FALSE(device->playing);
  EXPECT_EQ(sound->musicMode, TMusicMode::None);
  Call(media, "_n_start", {});
  EXPECT_TRUE(device->playing);
}

TEST_F(SoundNatives, MusicByExtensionInAnyCase) {
  Call(bgm, "_n_play", {File("tune.WBR")});
  EXPECT_EQ(sound->musicMode, TMusicMode::Own);
  EXPECT_EQ(sound->stream.synth().channel(0).state, TChannelState::Playing);
  Call(bgm, "_n_play", {File("song.mid"), TValue::Int(1)});
  EXPECT_EQ(sound->musicMode, TMusicMode::Midi);
  // The signal is a letter and a path, each followed by a newline. R asks for repeated play; S
  // stops and leaves the path empty.
  EXPECT_EQ(Signal(), "R\n" + (dir / "song.mid").string() + "\n");
  Call(bgm, "_n_play", {File("song.mid")});  // the repeat flag is kept
  EXPECT_EQ(Signal().substr(0, 2), "R\n");
  Call(media, "_n_stop", {});
  EXPECT_EQ(Signal(), "S\n\n");
  EXPECT_EQ(sound->musicMode, TMusicMode::None);
  EXPECT_EQ(sound->stream.synth().channel(0).state, TChannelState::Stopped);
}

TEST_F(SoundNatives, MediaPlayerSettingsAndPositions) {
  Call(media, "_n_setDelay", {TValue::Int(500)});
  EXPECT_EQ(sound->stream.delay(), 500);
  Call(media, "_n_setBSize", {TValue::Int(3000)});
  EXPECT_EQ(sound->stream.lead(), 3000);
  Call(media, "_n_setEnable", {TValue::Int(1)});
  // Set after the calls above, because a Start of the manual device would put it back to 0.
  device->position = 100;
  EXPECT_EQ(Call(media, "_n_getPlayPos", {}).i, 100 + 2000);
  Call(media, "_n_calibration", {TValue::Int(700), TValue::Int(40)});
  // Zeros must not wipe the 40 given before: the position asked for below is still 100 + 40.
  Call(media, "_n_calibration", {TValue::Int(0), TValue::Int(0)});
  EXPECT_EQ(Call(media, "_n_getPlayPos", {TValue::Int(0)}).i, 100 + 40);
  Call(media, "_n_sound", {TValue::Int(2), TValue::Int(2), TValue::Int(900), TValue::Int(0)});
  EXPECT_TRUE(sound->stream.synth().channel(2).external);
  Call(media, "_n_sound", {TValue::Int(2), TValue::Int(2), TValue::Int(900)});  // too few: nothing
  // One event was queued by the complete call, and the short call must not add a second.
  EXPECT_EQ(sound->stream.synth().channel(2).eventWrite, 1);
}

}  // namespace
}  // namespace mevok
