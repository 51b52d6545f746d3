/*
 * Drives an audio stream against a hand-moved device, so a test decides where playback stands and
 * then calls Fill to have samples computed into the ring. The usual path is to set sizes, start
 * the synth, move device.position and fill, then compare the window, the ring or the voices with
 * numbers worked out by hand. Other tests feed WAV and music bytes to the loaders, whole and cut
 * short, and check which flags or codes come back. Sound files opened by path go to the temporary
 * folder and are removed by the test that wrote them.
 */
#include "sound/audio_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "sound/wav_loader.h"
#include "sound_fixture.h"

namespace mevok {
namespace {

using test::MusicFileBytes;
using test::TCommands;
using test::TManualDevice;
using test::WavBytes;

// The output stream is a temporary that closes at the end of its statement, so the bytes are
// written out before the path is returned. Names are fixed by the callers: two tests sharing one
// would overwrite each other's file when run in parallel.
std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = (std::filesystem::temp_directory_path() / ("mevok_sound_" + name)).string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

class StreamTest : public ::testing::Test {
 protected:
  // The stream is given a pointer to the device, so the device is declared first and destroyed
  // last.
  TManualDevice device;
  TAudioStream stream{&device};
};

// The window of computed samples after each fill: the first fill computes one
// sample at the lead, each later one goes on from where the last ended up to
// the lead, never more than a ring ahead of the play position.
TEST(StreamWindow, EachFillGoesOnFromTheLastUpToTheLead) {
  struct Fill {
    uint32_t position;
    int64_t start, end;
  };
  // The default lead is 20000: at position 1000 the first fill covers 20998 to 20999, and at 3000
  // the next runs from 20999 to 23000. In the ring of 1000 the second fill is capped at 100 + 1000
  // - 1 = 1099, which lies before its start of 4999.
  struct Case {
    const char* what;
    int32_t buffer, lead;  // lead -1: the default
    std::vector<Fill> fills;
    // Kind 0 is the play position plus the default delay: 3000 + 2000 = 5000. Kind 3 counts that
    // same point from the window's start: 5000 - 20999 = -15999.
    std::vector<std::pair<int32_t, int32_t>> positions;  // kind, reported position after the fills
  } cases[] = {
      {"default lead", 44100, -1, {{1000, 21000 - 2, 21000 - 1}, {3000, 21000 - 1, 3000 + 20000}},
       {{0, 3000 + 2000}, {3, 3000 + 2000 - (21000 - 1)}}},
      {"lead 0 computes just in time", 44100, 0, {{0, -2, -1}, {500, -1, 500}}, {}},
      {"a lead longer than the ring", 1000, 5000, {{0, 4998, 4999}, {100, 4999, 100 + 1000 - 1}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TManualDevice device;
    TAudioStream stream{&device};
    stream.SetBufferSize(c.buffer);
    if (c.lead >= 0) stream.SetLead(c.lead);
    stream.StartSynth();
    for (const Fill& f : c.fills) {
      device.position = f.position;
      stream.Fill();
      EXPECT_EQ(stream.windowStart(), f.start) << "at " << f.position;
      EXPECT_EQ(stream.windowEnd(), f.end) << "at " << f.position;
    }
    for (auto [kind, position] : c.positions) EXPECT_EQ(stream.Position(kind), position) << "kind " << kind;
  }
}

TEST_F(StreamTest, EnablingTwiceKeepsTheDeviceAndWindow) {
  stream.Enable(true);
  stream.Fill();
  device.position = 400;
  stream.Fill();
  int64_t end = stream.windowEnd();
  // Enabling while already playing must neither start the device again nor move the window.
  stream.Enable(true);
  EXPECT_EQ(device.starts, 1);
  EXPECT_EQ(stream.windowEnd(), end);
  stream.Enable(false);
  EXPECT_FALSE(device.playing);
  EXPECT_EQ(stream.status, kAudioOk);
}

TEST_F(StreamTest, ReopenedRingStartsSilent) {
  stream.SetBufferSize(1000);
  stream.StartSynth();
  // The 999 stands for sound left over from an earlier run. Opening again has to refill the ring
  // with 128, the silent level.
  stream.synth().ring()[5] = 999;
  stream.Enable(false);
  stream.StartSynth();
  for (uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(stream.synth().ring()[i], 128);
}

TEST_F(StreamTest, FailedDeviceReportsStatusFourAndDoesNothing) {
  device.failWith = kDeviceNoDriver;
  stream.Enable(true);
  EXPECT_EQ(stream.status, kAudioDeviceFailed);
  EXPECT_EQ(stream.synth().lastErrorText(), "MMSYSERR_NODRIVER");
  // Without a started device Fill leaves the window at its initial 0.
  stream.Fill();
  EXPECT_EQ(stream.windowEnd(), 0);
}

// Sizes 255 and 60000 are refused and the default 22050 stays. A delay must be more than 10
// samples below the ring size: with 44100, a delay of 44090 is refused and the default 2000 stays,
// while 44089 is taken.
TEST_F(StreamTest, SizeAndDelayLimits) {
  for (int bad : {255, 60000}) {
    stream.SetBufferSize(bad);
    EXPECT_EQ(stream.bufferSize(), 22050);
  }
  stream.SetBufferSize(44100);
  stream.SetDelay(44100 - 10);
  EXPECT_EQ(stream.delay(), 2000);
  stream.SetDelay(44100 - 11);
  EXPECT_EQ(stream.delay(), 44089);
}

TEST_F(StreamTest, CalibrationPulsesPeakAtTheTarget) {
  stream.SetBufferSize(10000);
  stream.StartSynth();
  // The target is the play position plus the offset: 20 + 3000 = 3020. The height falls evenly
  // with the distance over 700 samples, so 10 samples off gives 690 * 20000 / 700 = 19714 in whole
  // numbers, and sample 5000, which is 1980 away, gets nothing.
  stream.Calibrate(700, 3000);
  device.position = 20;
  stream.Fill();
  const int16_t* ring = stream.synth().ring();
  EXPECT_EQ(ring[3020], 20000);
  EXPECT_EQ(ring[3050], 0);  // the off half of each 100
  EXPECT_EQ(ring[3010], (700 - 10) * 20000 / 700);
  EXPECT_EQ(ring[5000], 0);
  // With 0 as the first argument the second is ignored, so 9999 does not show in the position.
  stream.Calibrate(0, 9999);
  EXPECT_EQ(stream.Position(0), 20 + 3000);  // the offset stays
}

TEST_F(StreamTest, EffectIsHeardDelaySamplesAfterItStarts) {
  stream.SetBufferSize(44100);
  stream.SetDelay(1000);
  std::string path = WriteTemp("burst.wav", WavBytes(8, 44100, 400));
  int32_t handle = stream.LoadEffect(path);
  ASSERT_NE(handle, 0);
  stream.StartSynth();
  stream.Fill();
  device.position = 2000;
  stream.Fill();
  // The second fill has already computed up to 2000 + 20000 = 22000, so playing has to rewrite
  // samples ahead of the play position. Otherwise the effect would be heard only after the lead,
  // not after the delay of 1000.
  stream.PlayEffect(handle, false, 128);
  const int16_t* ring = stream.synth().ring();
  EXPECT_EQ(ring[2000 + 1000 - 1], 128);  // only the computed silence (128) before it
  EXPECT_NE(ring[2000 + 1000 + 1], 128);
  // Freeing an effect stops the whole device, unlike DropEffect, which leaves it playing.
  stream.FreeEffect(handle);
  EXPECT_FALSE(device.playing);
  EXPECT_FALSE(stream.HasEffect(handle));
  std::remove(path.c_str());
}

// An effect whose object is gone stops only its own voices; the device and
// the other effects play on.
TEST_F(StreamTest, ADroppedEffectSilencesOnlyItsOwnVoices) {
  std::string path = WriteTemp("dropped.wav", WavBytes(8, 44100, 400));
  int32_t kept = stream.LoadEffect(path);
  int32_t dropped = stream.LoadEffect(path);
  stream.StartSynth();
  stream.PlayEffect(kept, true, 128);
  stream.PlayEffect(dropped, true, 128);
  // A voice is busy while its remaining count is above zero.
  auto playing = [&] {
    int n = 0;
    for (const TEffectVoice& v : stream.synth().voices()) n += v.remaining > 0;
    return n;
  };
  ASSERT_EQ(playing(), 2);
  stream.DropEffect(dropped);
  EXPECT_EQ(playing(), 1);
  EXPECT_TRUE(device.playing);
  EXPECT_FALSE(stream.HasEffect(dropped));
  EXPECT_TRUE(stream.HasEffect(kept));
  stream.DropEffect(dropped);  // twice, or a handle never loaded: nothing
  stream.DropEffect(0);
  EXPECT_EQ(playing(), 1);
  std::remove(path.c_str());
}

// A one-shot effect whose object is gone plays to its end, then its samples go.
TEST_F(StreamTest, ADroppedEffectPlayingOnceSoundsToItsEnd) {
  // Longer than the sound computed ahead at play, so a voice goes on playing it.
  std::string path = WriteTemp("shot.wav", WavBytes(8, 44100, 60000));
  int32_t shot = stream.LoadEffect(path);
  stream.StartSynth();
  stream.PlayEffect(shot, false, 128);
  stream.DropEffect(shot);
  EXPECT_FALSE(stream.HasEffect(shot));
  const TEffectVoice* voice = nullptr;
  for (const TEffectVoice& v : stream.synth().voices())
    if (v.remaining > 0) voice = &v;
  ASSERT_NE(voice, nullptr);
  // Mixing reads its samples to the end; under ASan a freed buffer would show.
  for (int i = 0; i < 20 && voice->remaining > 0; ++i) {
    // Steps of 10000 stay below the lead of 20000. Twenty rounds make 200000 samples, well past
    // the effect's 60000, and the limit ends the loop even if the count does not reach zero.
    device.position += 10000;
    stream.Fill();
  }
  EXPECT_EQ(voice->remaining, 0);
  std::remove(path.c_str());
}

TEST(WavLoader, RatesAndWidthsConvertTo44100) {
  struct Case {
    int bits;
    uint32_t rate;
    int channels;
    size_t samples;
  };
  // Lower rates repeat each frame 44100 / rate times: 1000 frames at 11025 Hz become 4000 samples.
  // A stereo frame gives one sample. At 48000 Hz and at rate 0 the file still counts as usable but
  // yields no samples.
  for (Case c : {Case{8, 11025, 1, 4000}, Case{16, 22050, 1, 2000}, Case{16, 44100, 2, 1000}, Case{8, 44100, 1, 1000},
                 Case{16, 48000, 1, 0}, Case{16, 0, 1, 0}}) {
    TWavLoader wav(WavBytes(c.bits, c.rate, 1000, c.channels));
    ASSERT_TRUE(wav.usable());
    EXPECT_EQ(wav.samples().size(), c.samples) << c.bits << " bits " << c.rate << " Hz";
  }
  TWavLoader ramp(WavBytes(16, 22050, 10));
  // At 22050 Hz a frame fills two samples, so indexes 2 and 3 both hold frame 1. Its value 256 is
  // 1 in the high byte, stored around the centre 128.
  EXPECT_EQ(ramp.samples()[2], 128 + 1);  // frame 1 (256) twice
  EXPECT_EQ(ramp.samples()[3], 128 + 1);
}

TEST(WavLoader, DamagedFilesAreNotUsable) {
  // A plain WAV header takes 44 bytes, with the format chunk ending at 36. The cut at 30 falls
  // inside the format, the one at 40 inside the data chunk's own header, and 51 leaves 7 data
  // bytes: three 16-bit frames and an odd byte.
  std::vector<uint8_t> wav = WavBytes(16, 44100, 100);
  TWavLoader cutInFormat(std::vector<uint8_t>(wav.begin(), wav.begin() + 30));
  EXPECT_TRUE(cutInFormat.noFormat);
  TWavLoader noData(std::vector<uint8_t>(wav.begin(), wav.begin() + 40));
  EXPECT_TRUE(noData.noData);
  TWavLoader cutInData(std::vector<uint8_t>(wav.begin(), wav.begin() + 51));
  EXPECT_TRUE(cutInData.usable());
  EXPECT_EQ(cutInData.samples().size(), 3u);  // only whole frames
  // At 44100 Hz these 2000 frames would need 88.2 million samples.
  std::vector<uint8_t> slow = WavBytes(8, 1, 2000);  // 1 Hz: each frame would last a second
  EXPECT_TRUE(TWavLoader(slow).tooLong);
  TWavLoader missing(std::string("/nonexistent/x.wav"));
  EXPECT_TRUE(missing.cannotOpen);
  TAudioStream stream(nullptr);
  EXPECT_EQ(stream.LoadEffect("/nonexistent/x.wav"), 0);
  EXPECT_EQ(stream.status, kAudioCannotOpen);
}

TEST(MusicFile, ResultCodes) {
  std::vector<uint8_t> good = MusicFileBytes(1000, 10, {TCommands().Note(45, 10).End().bytes});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t code;
    // Whether the release callback ran, which means the old music was given up. A wrong channel
    // count or a cut header is refused before that point, a bad channel only after it.
    bool replaced;
  };
  std::vector<uint8_t> longer = good;
  longer[5] = 200;  // channel 0 claims 200 bytes
  for (const Case& c : {Case{"good", good, kMusicOk, true},
                        Case{"version 1300", MusicFileBytes(1300, 10, {{1, 2}}), kMusicNewer, true},
                        Case{"nine channels", MusicFileBytes(1000, 9, {}), kMusicMalformed, false},
                        Case{"length beyond the file", longer, kMusicMalformed, true},
                        Case{"cut in a channel", std::vector<uint8_t>(good.begin(), good.end() - 12), kMusicMalformed, true},
                        Case{"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 3), kMusicMalformed, false}}) {
    TMusicData music;
    // A byte in the last channel makes it visible that a malformed file leaves the music empty.
    music[9] = {1};
    bool released = false;
    EXPECT_EQ(LoadMusicBytes(c.bytes, &music, [&] { released = true; }), c.code) << c.what;
    EXPECT_EQ(released, c.replaced) << c.what;
    if (c.code == kMusicMalformed && c.replaced) {
      for (auto& ch : music) EXPECT_TRUE(ch.empty()) << c.what;
    }
  }
  TMusicData music;
  EXPECT_EQ(LoadMusicFile("/nonexistent/m.wbr", &music, {}), kMusicCannotOpen);
}

TEST_F(StreamTest, MusicStartsOnStreamingAndStopsOnRelease) {
  TMusicData music;
  music[0] = TCommands().Volume(50).Note(45, 30000).bytes;
  stream.SetMusic(music);
  stream.StartStreaming();
  stream.Fill();
  device.position = 1000;
  // The first fill computes a single sample, so a second one at a later position is needed for the
  // music to run on.
  stream.Fill();
  EXPECT_EQ(stream.synth().channel(0).state, TChannelState::Playing);
  stream.ReleaseMusic();
  EXPECT_EQ(stream.synth().channel(0).state, TChannelState::Stopped);
  EXPECT_TRUE(stream.synth().channel(0).data.empty());
  device.position = 2000;
  stream.Fill();  // no dangling music is read
}

}  // namespace
}  // namespace mevok
