/*
 * Tests sound synthesis from a single tone up to pieces of music. Command bytes go in through
 * StartChannel, then each MixOnce computes one output sample and runs the commands that have
 * fallen due, and the tests read the samples or the channel's state. In the music tests BeginBatch
 * comes before the mixing. State carries over from batch to batch, so a test can stop at a chosen
 * sample, look, and go on. The music bytes must outlive their playing. Effect voices are filled in
 * by hand, and further tests cover sample waves and the search for their files.
 */
#include "sound/synthesizer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "sound/synth_tables.h"
#include "sound_fixture.h"

namespace mevok {
namespace {

using test::TCommands;
using test::TManualDevice;

TEST(SynthTables, NoteIncrementsGiveTheirFrequencies) {
  const auto& inc = NoteIncrements();
  // The phase is a 32-bit counter with 2^32 to a cycle, so an increment times 44100 / 2^32 is the
  // frequency.
  auto hertz = [&](int note) { return inc[note] * 44100.0 / 4294967296.0; };
  EXPECT_NEAR(hertz(0), 32.7, 0.1);
  EXPECT_NEAR(hertz(45), 440.4, 0.1);
  EXPECT_EQ(inc[45], static_cast<int32_t>(7330908160.0 / 254 * 65536 / 44100));
  EXPECT_EQ(SineTable()[512], 126);  // sin(pi/2) with the tuned step constant, truncated
  EXPECT_EQ(SineTable()[0], 0);
}

TEST(ToneChannel, FullScaleSquareContributesItsExtremes) {
  uint8_t square[32];
  for (int i = 0; i < 32; ++i) square[i] = i < 16 ? 0 : 255;
  TToneChannel ch;
  ch.waveform = square;
  // The 32 steps share 2^32, so one step is 2^27. The wave is read before the phase advances, so
  // the 32nd call still sees step 31. At 2048 the result is the byte less 128: 0 gives -128 and
  // 255 gives 127.
  ch.increment = 1 << 27;  // one step per sample
  std::vector<int32_t> got;
  for (int i = 0; i < 32; ++i) got.push_back(ch.Contribute(2048));
  EXPECT_EQ(got.front(), -128);
  EXPECT_EQ(got.back(), 127);
}

TEST(ToneChannel, OneShotSampleStopsAtItsEnd) {
  uint8_t wave[4] = {10, 20, 30, 40};
  TToneChannel ch;
  ch.waveform = wave;
  ch.indexBits = 2;
  ch.oneShot = true;
  // The phase goes 0, 2^30, 2^31, and there just two increments are left before the wrap. It is
  // held at that point, so 30 repeats and the last byte, 40, is not heard.
  ch.increment = 1 << 30;  // one of the four steps per sample
  std::vector<int32_t> got;
  for (int i = 0; i < 8; ++i) got.push_back(ch.Contribute(2048) + 128);
  // The phase stops within two increments of the wrap, so it never runs round.
  EXPECT_EQ(got, (std::vector<int32_t>{10, 20, 30, 30, 30, 30, 30, 30}));
}

TEST(ToneChannel, DetuneScalesTheIncrement) {
  TToneChannel ch;
  const auto& inc = NoteIncrements();
  // The division by 2048 comes before the multiplication, and the expected value has to round in
  // the same order. A detune of 127 shifts the pitch by 127 / 2048, about 6.2 percent, slightly
  // more than a semitone.
  EXPECT_EQ(NoteIncrement(ch, 45, 127), inc[45] + 127 * (inc[45] / 2048));
  EXPECT_EQ(NoteIncrement(ch, 45, -128), inc[45] - 128 * (inc[45] / 2048));
  // Wave 96 is a sample wave of 2^indexBits steps. With 14 bits for the step number, 32 - 14 = 18
  // bits of phase lie below it, so one step is 1 << 18.
  ch.waveNumber = 96;
  ch.indexBits = 14;
  // Note 36 plays a sample at its recorded speed: one step per output sample.
  int32_t step = NoteIncrement(ch, 36, 0);
  EXPECT_NEAR(static_cast<double>(step) / (1u << 18), 1.0, 0.01);
}

class SynthTest : public ::testing::Test {
 protected:
  TManualDevice device;
  TSynthesizer synth{&device};
  std::vector<std::vector<uint8_t>> keep;  // the channels' music stays alive

  void Start(int channel, const TCommands& commands) {
    // When keep grows, its inner vectors are moved and their bytes stay at the same address, so
    // channels started earlier can still read theirs.
    keep.push_back(commands.bytes);
    synth.StartChannel(channel, keep.back());
  }
  // Sample numbers begin at 0 in each call, yet the synthesizer's state goes on: Run(10) and then
  // Run(200) play 210 samples of the music.
  std::vector<int32_t> Run(int samples) {
    std::vector<int32_t> out;
    synth.BeginBatch();
    for (int i = 0; i < samples; ++i) out.push_back(synth.MixOnce(i));
    synth.EndBatch();
    return out;
  }
};

// Wave 0 is all 255 and wave 1 all 0, so the channels push the sum the same way whatever their
// phase. Past the 16-bit range the mix must hold at 32767 or -32768, as a wrapped sum could change
// its sign.
TEST_F(SynthTest, TenLoudChannelsClipInsteadOfWrapping) {
  for (int w = 0; w < 2; ++w)
    for (int i = 0; i < 32; ++i) synth.waveTable().waves[w][i] = w == 0 ? 255 : 0;
  for (int wave = 0; wave < 2; ++wave) {
    for (int c = 0; c < kChannels; ++c) Start(c, TCommands().Byte({'f', wave, 'w', 255}).Volume(255).Note(45, 20000));
    std::vector<int32_t> out = Run(4);
    EXPECT_EQ(out[1], wave == 0 ? 32767 : -32768);
  }
}

TEST_F(SynthTest, ChannelsEndOnTheirStopCommands) {
  Start(0, TCommands().End());
  // A jump by 0 leads back to itself, so it has to end the channel, or the first sample would not
  // be finished.
  Start(1, TCommands().Jump(0));
  Start(2, TCommands().Byte({'z'}));
  Run(1);
  for (int c : {0, 1, 2}) EXPECT_EQ(synth.channel(c).state, TChannelState::Stopped) << c;
  EXPECT_EQ(synth.channel(0).position, 0u);  // stays on the end byte
  EXPECT_EQ(synth.channel(2).position, 1u);  // moves past the unknown byte
}

TEST_F(SynthTest, ZeroLengthNoteRunsTheNextCommandInTheSameSample) {
  Start(0, TCommands().Note(45, 0).Volume(77).Note(45, 100));
  Run(1);
  // A note without length takes no time, so commands go on within the sample until one does take
  // time.
  EXPECT_EQ(synth.channel(0).volume, 77);
}

TEST_F(SynthTest, VolumeZeroIsSilentAndVolumeMakesSound) {
  // No volume is set here, so the note plays at the starting volume, which is silent.
  Start(0, TCommands().Note(45, 1000));
  for (int32_t v : Run(200)) EXPECT_EQ(v, 0);
  Start(1, TCommands().Volume(100).Note(45, 1000));
  std::vector<int32_t> out = Run(200);
  EXPECT_NE(*std::max_element(out.begin(), out.end()), 0);
}

TEST_F(SynthTest, TempoScalesNoteLengths) {
  // A note of length L lasts 240 L / T samples.
  for (int tempo : {60, 120, 240}) {
    TSynthesizer s(&device);
    std::vector<uint8_t> music = TCommands().Tempo(tempo).Note(45, 100).Volume(9).End().bytes;
    s.StartChannel(0, music);
    int samples = 0;
    s.BeginBatch();
    while (s.channel(0).volume != 9 && samples < 10000) s.MixOnce(samples++);
    // The volume command marks the end of the note. At tempo 60 the note takes 240 * 100 / 60 =
    // 400 samples, and the command runs in the call after them, the 401st.
    EXPECT_EQ(samples, 240 * 100 / tempo + 1) << tempo;
  }
}

TEST_F(SynthTest, WaitingChannelResumesWhenTheOtherStops) {
  // The 'l' command holds channel 0 until the other one stops. At the default tempo of 120 the
  // note of 50 lasts 100 samples, so channel 0 still waits after 10 samples and has gone on by
  // 210.
  Start(0, TCommands().Byte({'l'}).Volume(5).Note(45, 1000));
  Start(1, TCommands().Note(45, 50).End());
  Run(10);
  EXPECT_EQ(synth.channel(0).state, TChannelState::Waiting);
  Run(200);
  EXPECT_EQ(synth.channel(1).state, TChannelState::Stopped);
  EXPECT_EQ(synth.channel(0).state, TChannelState::Playing);
  EXPECT_EQ(synth.channel(0).volume, 5);
}

TEST_F(SynthTest, SlideReachesTheUpperNoteAfterTwiceItsLength) {
  // The slide runs from note 45 to 57, an octave, with its length of 22050 stored low byte first.
  // At tempo 120 that makes 44100 samples.
  Start(0, TCommands().Volume(10).Byte({'j', 45, 57, 22050 & 0xff, 22050 >> 8}).Note(57, 1000));
  const auto& inc = NoteIncrements();
  Run(2);
  EXPECT_NEAR(synth.channel(0).increment, inc[45], inc[45] / 500);
  Run(22050);
  // After 22052 samples the slide is about half done, so the increment must lie in the middle
  // third between the two notes.
  EXPECT_GT(synth.channel(0).increment, inc[45] + (inc[57] - inc[45]) / 3);
  EXPECT_LT(synth.channel(0).increment, inc[57] - (inc[57] - inc[45]) / 3);
  Run(22050);
  EXPECT_NEAR(synth.channel(0).increment, inc[57], inc[57] / 500);
}

// What the command after a note of 1000 samples keeps of the note's sound:
// its envelope, its vibrato phase and the vibrato delay that has run out
// (367 samples at tempo 120). A tie is spent by the note or slide it joins.
TEST_F(SynthTest, WhatTheCommandAfterANoteRestarts) {
  const std::initializer_list<int> slide = {'j', 47, 49, 500 & 0xff, 500 >> 8};
  struct Case {
    const char* after;
    TCommands then;
    int pitch;  // the note whose pitch sounds after it
    bool envelope, vibratoPhase, vibratoDelay;
  } cases[] = {
      {"a note", TCommands().Note(47, 500), 47, true, true, true},
      {"a tie and a note", TCommands().Byte({'i'}).Note(47, 500), 47, false, false, false},
      {"a slide", TCommands().Byte(slide), 47, true, false, false},
      {"a tie and a slide", TCommands().Byte({'i'}).Byte(slide), 47, false, false, false},
      {"a rest", TCommands().Rest(500), 45, false, false, true},
      {"a tie and a rest", TCommands().Byte({'i'}).Rest(500), 45, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    TCommands music;
    music.Volume(10).Byte({'e', 20, 's', 1, 20, 100, 'v', 1}).Note(45, 500);
    // The command under test follows the same opening in each case, so differences come from it
    // alone.
    music.bytes.insert(music.bytes.end(), c.then.bytes.begin(), c.then.bytes.end());
    TSynthesizer s(&device);
    s.StartChannel(0, music.bytes);
    s.BeginBatch();
    int sample = 0;
    while (sample < 999) s.MixOnce(sample++);
    // This refers to the live channel, so the values from before the next command are copied out
    // of it.
    const TChannel& ch = s.channel(0);
    const uint16_t envelope = ch.envelopePosition;
    const uint32_t vibratoPhase = ch.vibratoPhase;
    // The counters must have left their start, or a restart could not show as a drop below.
    ASSERT_GT(envelope, 1000);
    ASSERT_GT(vibratoPhase, 0u);
    ASSERT_LE(ch.vibratoDelayLeft, 0);
    while (sample < 1002) s.MixOnce(sample++);  // the command after the note runs at sample 1000
    // A restarted counter falls below the value saved a few samples earlier. The delay works the
    // other way round: it has run out, and a restart puts it back above 0.
    EXPECT_EQ(ch.envelopePosition < envelope, c.envelope);
    EXPECT_EQ(ch.vibratoPhase < vibratoPhase, c.vibratoPhase);
    EXPECT_EQ(ch.vibratoDelayLeft > 0, c.vibratoDelay);
    EXPECT_FALSE(ch.tie);
    const int32_t increment = NoteIncrements()[c.pitch];
    // For a slide this is still its lower note, as only about two of its 1000 samples have passed.
    EXPECT_NEAR(ch.increment, increment, increment / 500);
  }
}

TEST_F(SynthTest, EventsTakeTheChannelOverAtTheirTime) {
  // Both events fall due at sample 100 on channel 3, which has no music of its own, and the first
  // carries a phase increment. So sample 50 is silent and sound is looked for from 101 on.
  synth.QueueEvent(3, 100, 1, NoteIncrements()[45]);
  synth.QueueEvent(3, 100, 2, 3000);
  std::vector<int32_t> out = Run(300);
  EXPECT_EQ(out[50], 0);
  EXPECT_NE(*std::max_element(out.begin() + 101, out.end()), 0);
  synth.ClearEvents();
  EXPECT_FALSE(synth.channel(3).external);
}

TEST_F(SynthTest, NoiseWaveIsRewrittenEverySample) {
  Run(64);
  // The noise stays around the centre 128, from 38 below it to 39 above.
  for (uint8_t b : synth.waveTable().waves[kNoiseWave]) {
    EXPECT_GE(b, 90);
    EXPECT_LE(b, 167);
  }
}

TEST_F(SynthTest, OutOfRangeNumbersOnlyMovePastTheirBytes) {
  const uint8_t* shape = synth.channel(0).envelopeShape;
  // The refused 'q' still has to step over its 32 wave bytes. Read as commands, 1, 1, 1 would be
  // note 1 with length 1 + 256 = 257, and Volume(8) would not be reached within two samples.
  Start(0, TCommands().Byte({'k', 16, 'f', 200, 'q', 96}).Byte(std::initializer_list<int>(
      {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})).Volume(8).Note(1, 100));
  Run(2);
  EXPECT_EQ(synth.channel(0).envelopeShape, shape);
  EXPECT_EQ(synth.channel(0).waveNumber, 0);
  EXPECT_EQ(synth.channel(0).volume, 8);
}

TEST_F(SynthTest, MusicEndingInsideACommandStopsTheChannel) {
  // A command cut short ends the channel instead of being run. The first piece, for example, is
  // note 45 with the low byte of its length but no high byte.
  for (std::vector<uint8_t> cut : {std::vector<uint8_t>{45, 10}, {'g'}, {'m', 'a', 'b'}, {'h', 0x10, 0, 0, 0}}) {
    TSynthesizer s(&device);
    s.StartChannel(0, cut);
    s.BeginBatch();
    s.MixOnce(0);
    EXPECT_EQ(s.channel(0).state, TChannelState::Stopped);
  }
}

TEST_F(SynthTest, MusicGoesOnWhenTheTickCounterWraps) {
  // At the highest tempo 546 ticks pass per sample: the counter wraps after about 3.9 million samples.
  TCommands music;
  music.Tempo(65535).Volume(10);
  // Each note takes 3 bytes, so a jump of -6, counted from the jump's own start, returns to the
  // first note and leaves tempo and volume out of the loop.
  music.Note(45, 30000).Note(47, 30000).Jump(-6);
  Start(0, music);
  bool wrapped = false;
  synth.BeginBatch();
  for (int i = 0; i < 4200000; ++i) {
    int32_t before = synth.tickCounter();
    synth.MixOnce(i);
    // The counter is signed, so a wrap shows as a step to a smaller value. 2^31 / 546 is about
    // 3.93 million, within the 4.2 million samples mixed here.
    wrapped |= synth.tickCounter() < before;
  }
  ASSERT_TRUE(wrapped);
  std::set<size_t> positions;
  // At this tempo a note lasts 240 * 30000 / 65535, about 110 samples, so 1000 samples span about
  // nine notes. A note stuck after the wrap would leave a single position.
  for (int i = 0; i < 1000; ++i) {
    synth.MixOnce(i);
    positions.insert(synth.channel(0).position);
  }
  EXPECT_EQ(synth.channel(0).state, TChannelState::Playing);
  EXPECT_GE(positions.size(), 2u);
}

TEST_F(SynthTest, WaveAndShapeCommandsRewriteTheTables) {
  TCommands music;
  music.Byte({'q', 3});
  for (int i = 0; i < 32; ++i) music.Byte({i * 8});
  music.Byte({'r', 2});
  for (int i = 0; i < 32; ++i) music.Byte({i});
  music.Byte({'f', 3, 'k', 2}).Volume(1).Note(45, 100);
  Start(0, music);
  Run(1);
  EXPECT_EQ(synth.waveTable().waves[3][31], 248);
  EXPECT_EQ(synth.waveTable().shapes[2][10], 10);
  EXPECT_EQ(synth.waveTable().shapes[2][31], 15);  // levels above 15 are 15
  // The channel points into the shared table instead of holding a copy, so rewriting wave 3 later
  // also changes what it plays.
  EXPECT_EQ(synth.channel(0).waveform, synth.waveTable().waves[3]);
  EXPECT_EQ(synth.channel(0).envelopeShape, synth.waveTable().shapes[2]);
}

TEST_F(SynthTest, MasterVolumeScalesAndFullVolumeLeavesAlone) {
  Start(0, TCommands().Volume(100).Note(45, 1000));
  std::vector<int32_t> full = Run(100);
  // 256 is full volume: 1000 acts the same, and 128 halves the output, give or take 2 for
  // rounding. Each value gets a fresh synthesizer, so the phase starts as it did in the reference
  // run.
  for (int32_t master : {256, 1000, 128}) {
    TSynthesizer s(&device);
    s.SetMasterVolume(master);
    std::vector<uint8_t> music = TCommands().Volume(100).Note(45, 1000).bytes;
    s.StartChannel(0, music);
    s.BeginBatch();
    std::vector<int32_t> out;
    for (int i = 0; i < 100; ++i) out.push_back(s.MixOnce(i));
    if (master >= 256) EXPECT_EQ(out, full) << master;
    else EXPECT_NEAR(out[50], full[50] / 2, 2);
  }
}

TEST_F(SynthTest, VibratoWaitsItsDelayThenSwingsThePhase) {
  // Vibrato depth 100, speed 20, held off for 1 x 44100 / tempo 120 = 367 samples.
  std::vector<uint8_t> plain = TCommands().Volume(10).Note(45, 5000).bytes;
  Start(0, TCommands().Volume(10).Byte({'s', 1, 20, 100, 'v', 1}).Note(45, 5000));
  // Channel 1 plays the same note without vibrato as a reference for the phase. 300 samples lie
  // within the delay of 367, and 500 lie beyond it.
  synth.StartChannel(1, plain);
  Run(300);
  EXPECT_EQ(synth.channel(0).phase, synth.channel(1).phase);
  Run(200);
  EXPECT_NE(synth.channel(0).phase, synth.channel(1).phase);
}

TEST(SampleWaves, WavBecomesAPowerOfTwoOneShotWave) {
  std::string path = (std::filesystem::temp_directory_path() / "mevok_sample_wave.wav").string();
  std::vector<uint8_t> wav = test::WavBytes(8, 44100, 1000);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  TManualDevice device;
  TSynthesizer synth(&device);
  std::string command = "u" + path;
  std::vector<uint8_t> music(command.begin(), command.end());
  // The zero ends the file name, and 97 names the wave to fill, which is slot 97 - 96 = 1. Then
  // 'f' selects that wave, and note 36 with length 100 sounds it before the end byte 255.
  music.insert(music.end(), {0, 97, 'f', 97, 'd', 10, 36, 100, 0, 255});
  synth.StartChannel(2, music);
  synth.BeginBatch();
  synth.MixOnce(0);
  const TSampleWave& slot = synth.sampleWave(1);
  // The 1000 bytes are padded to the next power of two, 1024 = 2^10, so the top 10 bits of the
  // phase can serve as the index.
  ASSERT_EQ(slot.data.size(), 1024u);
  EXPECT_EQ(slot.indexBits, 10);
  EXPECT_EQ(slot.data[998], 128 + 98);  // the ramp's bytes ...
  EXPECT_EQ(slot.data[999], 128);       // ... except the last, then padding
  EXPECT_EQ(synth.channel(2).waveform, slot.data.data());
  EXPECT_TRUE(synth.channel(2).oneShot);
  EXPECT_EQ(synth.channel(2).increment, NoteIncrement(synth.channel(2), 36, 0));
  std::remove(path.c_str());
}

TEST(EffectVoices, TenPlaysUseVoicesOneToNineThenReplaceNine) {
  TManualDevice device;
  TSynthesizer synth(&device);
  std::vector<int> chosen;
  for (int i = 0; i < 10; ++i) {
    int v = synth.FreeVoice();
    chosen.push_back(v);
    // FreeVoice only picks a voice, and it is the count that makes it busy. Without this line the
    // same voice would be chosen again.
    synth.voices()[v].remaining = 100;
  }
  EXPECT_EQ(chosen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 9}));
}

TEST(EffectVoices, StoppingEndsLoopsAndLetsOthersPlayOut) {
  TManualDevice device;
  TSynthesizer synth(&device);
  uint8_t samples[4] = {200, 200, 200, 200};
  // The third field is the length to start again with: 4 makes voice 1 loop, and 0 makes voice 2
  // play once.
  synth.voices()[1] = {4, 1, 4, samples};
  synth.voices()[2] = {4, 1, 0, samples};
  synth.EndLoopingEffects();
  EXPECT_EQ(synth.voices()[1].remaining, 0);
  EXPECT_EQ(synth.voices()[2].remaining, 4);
}

TEST(EffectVoices, LoopingVoiceStartsAgain) {
  TManualDevice device;
  TSynthesizer synth(&device);
  uint8_t samples[3] = {129, 130, 131};
  // When the three samples run out the count goes back to 3, so the fourth and seventh outputs are
  // the first sample again. Each output is the byte less 128, so 129 gives 1.
  synth.voices()[1] = {3, 1, 3, samples};
  std::vector<int32_t> out;
  for (int i = 0; i < 7; ++i) out.push_back(synth.MixOnce(i));
  EXPECT_EQ(out, (std::vector<int32_t>{1, 2, 3, 1, 2, 3, 1}));
}

// A song's sample file is found as named, else below the program folder.
TEST(SampleWaves, TheProgramFolderIsSearchedAfterTheNameAsGiven) {
  namespace fs = std::filesystem;
  // The process number keeps parallel runs out of each other's folder.
  fs::path home = fs::temp_directory_path() / ("mevok_samples_" + std::to_string(getpid()));
  fs::create_directories(home / "sounds");
  // An empty file is enough, as the search does not need valid sound in it.
  std::ofstream(home / "sounds" / "hit.wav") << "";
  TProgramSampleFiles files(home.string());
  EXPECT_EQ(files.Find((home / "sounds" / "hit.wav").string()), (home / "sounds" / "hit.wav").string());
  EXPECT_EQ(files.Find("sounds/hit.wav"), (home / "sounds" / "hit.wav").string());
  // A miss in both places gives an empty string.
  EXPECT_EQ(files.Find("sounds/miss.wav"), "");
  fs::remove_all(home);
}

}  // namespace
}  // namespace mevok
