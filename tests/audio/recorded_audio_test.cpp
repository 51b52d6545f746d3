// Pages that make sound, run headless with the audio recorded; the tests
// measure what was played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Builds tiny projects and their sound or music files byte by byte, has the player run them
// through a shell command, and turns the recorded WAV into 16-bit samples that the tests measure.
// Most tests pass their files to RunPage, which gives back the exit status, both output streams
// and the samples in one record. The checks then find the first loud sample and measure pitch,
// gaps or level from there. Positions and lengths are counted in samples at 44100 a second. Test
// names double as work folders under MEVOK_WORK, so each run needs a name of its own.
struct TRecordedRun {
  int status = -1;
  std::string output;
  std::string errors;
  std::vector<int16_t> samples;
};

// A file that cannot be opened gives an empty string, not an error, so a run that left no
// recording ends up with no samples.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream closes at the end of the statement, so the bytes are on disk before a
// program is started to read them.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Keeps spaces and shell characters in a path literal. Nothing inside is escaped, so the string
// must contain no single quote.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Runs page a.cmml of a fresh project made of `files` for `frames` frames;
// `mode` is --headless or, for a run on the sound device, the environment it needs.
TRecordedRun RunPage(const std::string& name, const std::map<std::string, std::string>& files, int frames,
                     const std::string& mode = "--headless") {
  fs::path work = fs::path(MEVOK_WORK) / name;
  // A rerun must not find an earlier recording or output. The wipe also takes anything the caller
  // put in a folder of the same name.
  fs::remove_all(work);
  fs::create_directories(work / "home");
  fs::create_directories(work / "project");
  fs::copy(fs::path(MEVOK_HOME) / "kernel", work / "home" / "kernel", fs::copy_options::recursive);
  fs::copy(fs::path(MEVOK_HOME) / "tones.wdt", work / "home" / "tones.wdt");
  for (const auto& [file, bytes] : files) WriteFile(work / "project" / file, bytes);
  bool headless = mode == "--headless";
  // A mode other than --headless goes unquoted in front of the program, so that the shell reads it
  // as environment assignments.
  std::string command = (headless ? "" : mode + " ") + Quote(MEVOK_BINARY) + " --home " + Quote((work / "home").string()) +
                        (headless ? " --headless" : "") + " --frames " +
                        std::to_string(frames) + " --console --record-audio " + Quote((work / "out.wav").string()) +
                        " " + Quote((work / "project" / "a.cmml").string()) + " > " + Quote((work / "stdout").string()) +
                        " 2> " + Quote((work / "stderr").string());
  TRecordedRun run;
  int raw = std::system(command.c_str());
  // The value from std::system is a wait status. A run killed by a signal has no exit code and
  // keeps -1, which no test expects.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.output = ReadFile(work / "stdout");
  run.errors = ReadFile(work / "stderr");
  std::string wav = ReadFile(work / "out.wav");
  // The samples start after a 44-byte header. With a shorter file the list stays empty, and the
  // size checks in the tests fail instead of reading past the end.
  if (wav.size() >= 44) {
    run.samples.resize((wav.size() - 44) / 2);
    // Low byte first: 0x00 0x32 gives 0x3200 = 12800. Going through uint8_t keeps a low byte of
    // 0x80 or more from spreading its sign over the high byte.
    for (size_t i = 0; i < run.samples.size(); ++i)
      run.samples[i] = static_cast<int16_t>(static_cast<uint8_t>(wav[44 + 2 * i]) | static_cast<uint8_t>(wav[45 + 2 * i]) << 8);
  }
  return run;
}

// The page: one object of class Test, whose body is `body`.
std::map<std::string, std::string> Page(const std::string& body) {
  return {{"a.cmml",
           "<resourcelist name=\"usr\">\n <resourcelist name=\"classes\">\n  <class name=\"Test\" src=\"Test.mevok\"/>\n"
           " </resourcelist>\n <resourcelist name=\"gen\">\n  <generator className=\"Test\" name=\"$test\"/>\n"
           " </resourcelist>\n</resourcelist>\n"},
          {"Test.mevok", "extends Char;\n" + body}};
}

// Each number is cut to its low 8 bits, so callers can pass values such as 0x90 | channel or
// length >> 8.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// Least significant byte first, as WAV headers need: 1000 becomes E8 03 00 00. The unsigned copy
// makes the top shift bring in zeros for negative values too.
std::string Le32(int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  return Bytes({int(u & 0xff), int(u >> 8 & 0xff), int(u >> 16 & 0xff), int(u >> 24)});
}

// Writes the number 1000, a channel count byte, then a length and the data for each channel. Only
// channel 0 has data; the others are a bare length of 0.
std::string MusicFile(int channels, const std::string& channel0) {
  std::string out = Le32(1000) + Bytes({channels});
  for (int c = 0; c < channels; ++c) out += Le32(c == 0 ? static_cast<int32_t>(channel0.size()) : 0) + (c == 0 ? channel0 : "");
  return out;
}

// An 8-bit mono PCM file holding one constant value. The RIFF size is 36 + frames because it
// leaves out the first 8 of the 44 header bytes. 128 is the silent level, so 228 sits 100 steps
// above it.
std::string Wav8(int value, int frames) {
  std::string out = "RIFF" + Le32(36 + frames) + "WAVEfmt " + Le32(16) + Bytes({1, 0, 1, 0}) + Le32(44100) + Le32(44100) +
                    Bytes({1, 0, 8, 0}) + "data" + Le32(frames);
  out.append(static_cast<size_t>(frames), static_cast<char>(value));
  return out;
}

// The frequency near `expected` (within 30 Hz) where the spectrum of the
// samples peaks, found by scanning single DFT bins.
double PeakFrequency(const std::vector<int16_t>& s, size_t from, size_t count, double expected) {
  // A power of -1 lies below any real one, so the first frequency tried becomes the first best. On
  // a tie the lower frequency stays.
  double best = 0, bestPower = -1;
  for (double f = expected - 30; f <= expected + 30; f += 0.02) {
    // Goertzel's recurrence: one cosine per frequency, then one multiplication per sample, with s1
    // and s2 holding the last two results. The 0.02 Hz steps are far finer than the 1 Hz the tests
    // allow.
    double w = 2 * M_PI * f / 44100, coeff = 2 * std::cos(w), s1 = 0, s2 = 0;
    for (size_t i = from; i < from + count && i < s.size(); ++i) {
      double s0 = s[i] + coeff * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    // The squared magnitude at this frequency. Phase drops out, so it does not matter where in the
    // wave the window begins.
    double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    if (power > bestPower) bestPower = power, best = f;
  }
  return best;
}

// Gives the size of the list when nothing exceeds the level, so callers must compare the result
// with the size before using it as an index.
size_t FirstLoud(const std::vector<int16_t>& s, int level, size_t from = 0) {
  for (size_t i = from; i < s.size(); ++i)
    if (std::abs(s[i]) > level) return i;
  return s.size();
}

// The constant over 65536 is about 111860.8, so period 254 gives 440.4 Hz and period 428 gives
// 261.4 Hz.
double NoteHz(int period) { return 7330908160.0 / (65536.0 * period); }

// A held note: envelope shape 0 rewritten to full level.
std::string HeldNote(int note, int length) {
  // The length is stored in two bytes, low one first, so it must stay below 65536: 60000 is 0xEA60
  // and becomes 0x60 0xEA.
  std::string music = Bytes({'r', 0});
  music.append(32, static_cast<char>(15));
  return music + Bytes({'k', 0, 'f', 4, 'd', 60, note, length & 0xff, length >> 8, 255});
}

TEST(RecordedAudio, Note45SoundsAt440Hz) {
  auto files = Page("b = new BGM();\nb.play(\"TONE.WBR\");\nwhile (1) update();\n");
  files["TONE.WBR"] = MusicFile(10, HeldNote(45, 60000));  // capitals: the extension compares in lower case
  TRecordedRun run = RunPage("note45", files, 150);
  ASSERT_EQ(run.status, 0) << run.output;
  // Analysis starts 2000 samples after the onset, to keep the attack out, and needs 22050 more.
  // The 30000 checked here covers both.
  size_t onset = FirstLoud(run.samples, 1000);
  ASSERT_LT(onset + 30000, run.samples.size()) << "no tone was recorded";
  EXPECT_NEAR(PeakFrequency(run.samples, onset + 2000, 22050, 440.4), 440.4, 1.0);
}

TEST(RecordedAudio, EffectStartsDelayAfterPlayAndPlaysOnce) {
  auto files = Page(
      "m = new MediaPlayer();\nm.setDelay(3000);\nm.start();\nupdate(); update(); update();\n"
      "se = new SoundEffect(\"burst.wav\");\nprint(\"pos \" + (m.getPlayPos() - 2000));\nse.play(0, 128);\n"
      "while (1) update();\n");
  files["burst.wav"] = Wav8(228, 30000);  // (228 - 128) x 128 = 12800 for 30000 samples
  TRecordedRun run = RunPage("effect", files, 120);
  ASSERT_EQ(run.status, 0) << run.output;
  size_t pos = run.output.find("pos ");
  ASSERT_NE(pos, std::string::npos) << run.output;
  // Skips the four characters of "pos " and reads the number. The page prints it right before
  // play(), with no update() between, so it belongs to the moment of the call.
  long played = std::atol(run.output.c_str() + pos + 4);
  // The device starts on a ring of 128s; everything before it is silence.
  size_t opened = 0;
  while (opened < run.samples.size() && run.samples[opened] != 128) ++opened;
  // The level of 5000 lies between the ring's 128 and the effect's 12800, so only the effect can
  // trigger it. If the ring was never found, the search starts at the end and the next check
  // fails.
  size_t onset = FirstLoud(run.samples, 5000, opened);
  ASSERT_LT(onset + 30100, run.samples.size());
  // Counted from the device's opening: a printed position of 5000 must put the first loud sample
  // 8000 samples later.
  EXPECT_EQ(static_cast<long>(onset - opened), played + 3000);
  size_t quiet = 0;
  for (size_t i = onset; i < onset + 30000; ++i) quiet += std::abs(run.samples[i]) < 5000;
  EXPECT_EQ(quiet, 0u) << "the effect has a gap";
  EXPECT_LT(std::abs(run.samples[onset + 30050]), 5000) << "the effect played twice";
}

TEST(RecordedAudio, FreeingAnEffectSilencesUntilTheNextStart) {
  auto files = Page(
      "m = new MediaPlayer();\nse = new SoundEffect(\"burst.wav\");\nse.play(1, 128);\n"
      "i = 0;\nwhile (i < 60) { update(); i = i + 1; }\nse.free();\n"
      "i = 0;\nwhile (i < 60) { update(); i = i + 1; }\n"
      "se = new SoundEffect(\"burst.wav\");\nse.play(1, 128);\nwhile (1) update();\n");
  files["burst.wav"] = Wav8(228, 500);
  TRecordedRun run = RunPage("free", files, 200);
  ASSERT_EQ(run.status, 0) << run.output;
  size_t first = FirstLoud(run.samples, 5000);
  ASSERT_LT(first, run.samples.size());
  // Looks for an exact 0 after the first burst; freeing the effect must bring true silence, not
  // just a low level.
  size_t silentFrom = first;
  while (silentFrom < run.samples.size() && run.samples[silentFrom] != 0) ++silentFrom;
  size_t again = FirstLoud(run.samples, 5000, silentFrom);
  ASSERT_LT(again, run.samples.size()) << "no sound after the next start";
  // The page waits 60 frames, 44100 samples at 60 a second, so 40000 leaves some margin. If the
  // sound returned sooner, the loop would stop at that loud sample, before it could run off the
  // end.
  for (size_t i = silentFrom; i < silentFrom + 40000; ++i) ASSERT_EQ(run.samples[i], 0) << i;
}

TEST(RecordedAudio, DamagedFilesGiveNoHandleAndNoCrash) {
  auto files = Page(
      "se = new SoundEffect(\"broken.wav\");\nprint(\"loaded \" + se.isLoaded());\nse.play();\n"
      "b = new BGM();\nb.play(\"nine.wbr\");\nb.play(\"short.wbr\");\nb.play(\"missing.wbr\");\n"
      "update();\nprint(\"alive\");\nwhile (1) update();\n");
  // Three kinds of damage: a WAV cut inside its format chunk, a music file with 9 channels instead
  // of 10, and one of 89 bytes cut to 20, in the middle of channel 0's data. A fourth file,
  // missing.wbr, is never written.
  files["broken.wav"] = Wav8(200, 100).substr(0, 30);
  files["nine.wbr"] = MusicFile(9, HeldNote(45, 100));
  files["short.wbr"] = MusicFile(10, HeldNote(45, 100)).substr(0, 20);
  TRecordedRun run = RunPage("damaged", files, 30);
  // Each file is warned about, so the exit status tells that something was.
  EXPECT_EQ(run.status, 2);
  for (const char* said : {"loaded 0", "alive", "broken.wav is not a WAV file.", "nine.wbr is not a .wbr music file.",
                           "short.wbr is not a .wbr music file.", "missing.wbr: no such music file."})
    EXPECT_NE(run.output.find(said), std::string::npos) << said << "\n" << run.output;
}

TEST(RecordedAudio, MmlScaleRoundTrips) {
  fs::path work = fs::path(MEVOK_WORK) / "mml";
  fs::create_directories(work);
  std::string compile = Quote(MEVOK_PYTHON) + " " + Quote(std::string(MEVOK_TOOLS) + "/mml2wbr.py") + " " +
                        Quote(std::string(MEVOK_TOOLS) + "/examples/scale.mml") + " " + Quote((work / "scale.wbr").string());
  ASSERT_EQ(std::system(compile.c_str()), 0);
  auto files = Page("b = new BGM();\nb.play(\"scale.wbr\");\nwhile (1) update();\n");
  // Must be read before RunPage, which uses the same folder name and wipes the compiled file along
  // with it.
  files["scale.wbr"] = ReadFile(work / "scale.wbr");
  TRecordedRun run = RunPage("mml", files, 400);
  ASSERT_EQ(run.status, 0) << run.output;
  size_t onset = FirstLoud(run.samples, 300);
  // Quarter notes at tempo 120 last 22050 samples: c d e f g a b > c, then < a.
  const int periods[] = {428, 381, 339, 320, 285, 254, 227, 214, 254};
  for (int k = 0; k < 9; ++k) {
    // The window runs from 2000 to 20000 samples into a note of 22050, clear of the changes at
    // both ends. Neighbouring notes can be only 20 Hz apart (periods 339 and 320), so a wrong note
    // still fails the 1 Hz limit.
    size_t from = onset + k * 22050 + 2000;
    ASSERT_LT(from + 18000, run.samples.size());
    double want = NoteHz(periods[k]);
    EXPECT_NEAR(PeakFrequency(run.samples, from, 18000, want), want, 1.0) << "note " << k;
  }
}

TEST(RecordedAudio, MmlSongPlaysAndLoops) {
  fs::path work = fs::path(MEVOK_WORK) / "mml_song";
  fs::create_directories(work);
  std::string compile = Quote(MEVOK_PYTHON) + " " + Quote(std::string(MEVOK_TOOLS) + "/mml2wbr.py") + " " +
                        Quote(std::string(MEVOK_TOOLS) + "/examples/song.mml") + " " + Quote((work / "song.wbr").string());
  ASSERT_EQ(std::system(compile.c_str()), 0);
  auto files = Page("b = new BGM();\nb.play(\"song.wbr\");\nwhile (1) update();\n");
  // Read before the run for the same reason as the scale: RunPage empties the mml_song folder.
  files["song.wbr"] = ReadFile(work / "song.wbr");
  TRecordedRun run = RunPage("mml_song", files, 900);  // 15 s: several rounds of both loops
  ASSERT_EQ(run.status, 0) << run.output;
  size_t onset = FirstLoud(run.samples, 300);
  // Twelve of the fifteen seconds are checked, in 119 windows of 4410 samples, and this keeps all
  // of them inside the recording.
  ASSERT_LT(onset + 12 * 44100, run.samples.size());
  // The bass never rests: every tenth of a second has sound, through the loop.
  for (size_t at = onset; at + 4410 < onset + 12 * 44100; at += 4410)
    ASSERT_LT(FirstLoud(run.samples, 300, at), at + 4410) << "silent at sample " << at;
}

TEST(RecordedAudio, UnwritableRecordingEndsTheRunWithAReason) {
  fs::path err = fs::path(MEVOK_WORK) / "unwritable.err";
  fs::path home = fs::path(MEVOK_WORK) / "unwritable" / "home";  // the class cache stays out of the source tree
  fs::remove_all(home);
  fs::create_directories(home);
  fs::copy(fs::path(MEVOK_HOME) / "kernel", home / "kernel", fs::copy_options::recursive);
  // Built by hand because RunPage always records into its own work folder. Here the recording's
  // folder does not exist, so the file cannot be created.
  std::string command = Quote(MEVOK_BINARY) + " --home " + Quote(home.string()) +
                        " --headless --frames 1 --record-audio /nonexistent-folder/x.wav > /dev/null 2> " + Quote(err.string());
  int raw = std::system(command.c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
  EXPECT_NE(ReadFile(err).find("cannot write the audio recording /nonexistent-folder/x.wav"), std::string::npos)
      << ReadFile(err);
}

TEST(RecordedAudio, NoSoundDeviceRunsSilentAndSaysSoOnce) {
  auto files = Page("se = new SoundEffect(\"x.wav\");\nse.play();\nprint(\"played\");\nwhile (1) update();\n");
  files["x.wav"] = Wav8(200, 1000);
  // A window on SDL's display-less video driver, so the real audio device is
  // tried; the software renderer, as Mesa's GL hangs under the sanitizers.
  TRecordedRun run = RunPage("no_device", files, 10,
                             "SDL_AUDIODRIVER=no-such-driver SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software "
                             "SDL_FRAMEBUFFER_ACCELERATION=0");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.output.find("played"), std::string::npos) << run.output;
  // The message must be there, and a second search starting one character further on must find
  // nothing.
  size_t first = run.errors.find("running silent");
  ASSERT_NE(first, std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find("running silent", first + 1), std::string::npos) << run.errors;
}

// A typical General MIDI song, 16 s at 120 beats a minute: piano melody,
// fingered bass, string chords and drums, at the usual channel volume (100)
// and velocities of 60-100.
std::string TypicalMidiSong() {
  std::string events;
  // Seven bits per byte, the highest group first, with the top bit set on all but the last: 384
  // ticks become 0x83 0x00, and 0 is a single zero byte. The value must not be negative, or the
  // shifting never reaches 0.
  auto delta = [&](int ticks) {  // a variable-length quantity
    std::string v(1, static_cast<char>(ticks & 0x7f));
    while (ticks >>= 7) v.insert(v.begin(), static_cast<char>(0x80 | (ticks & 0x7f)));
    events += v;
  };
  struct TNote {
    int at, channel, key, velocity, length;
  };
  std::vector<TNote> notes;
  const int melody[] = {72, 74, 76, 79, 76, 74, 72, 67};
  const int roots[] = {48, 45, 41, 43};  // C, Am, F, G
  for (int bar = 0; bar < 8; ++bar) {
    // At 96 ticks a beat, 384 is a bar of four beats. No tempo is written, so MIDI's default of
    // 120 beats a minute holds: 2 s a bar, 16 s for the eight.
    int start = bar * 384, root = roots[bar % 4];
    for (int i = 0; i < 8; ++i) notes.push_back({start + i * 48, 0, melody[(i + bar) % 8], 90, 44});
    for (int i = 0; i < 4; ++i) notes.push_back({start + i * 96, 1, root - 12 + (i % 2) * 7, 95, 90});
    // Root, third and fifth. In the second bar of every four the third drops by one to make A
    // minor: root 45 gives keys 57, 60 and 64.
    for (int k : {0, 4, 7}) notes.push_back({start, 2, root + 12 + k - (k == 4 && bar % 4 == 1), 70, 380});
    for (int i = 0; i < 8; ++i) notes.push_back({start + i * 48, 9, 42, 60, 20});
    for (int i = 0; i < 4; ++i) notes.push_back({start + i * 96, 9, i % 2 ? 38 : 36, i % 2 ? 85 : 100, 40});
  }
  struct TEvent {
    int at;
    std::string bytes;
  };
  std::vector<TEvent> timeline;
  for (const TNote& n : notes) {
    timeline.push_back({n.at, Bytes({0x90 | n.channel, n.key, n.velocity})});
    timeline.push_back({n.at + n.length, Bytes({0x80 | n.channel, n.key, 0})});
  }
  // The notes were added part by part, but MIDI stores the time since the previous event, so they
  // must be in time order or delta() would get a negative number.
  std::stable_sort(timeline.begin(), timeline.end(), [](const TEvent& a, const TEvent& b) { return a.at < b.at; });
  const int programs[] = {0, 33, 48};
  // Each event needs its delta time first, even when it is 0. Channel 9 gets no program because
  // General MIDI keeps it for drums.
  for (int c = 0; c < 3; ++c) delta(0), events += Bytes({0xc0 | c, programs[c]});
  for (int c : {0, 1, 2, 9}) delta(0), events += Bytes({0xb0 | c, 7, 100});
  int now = 0;
  for (const TEvent& e : timeline) {
    delta(e.at - now);
    now = e.at;
    events += e.bytes;
  }
  delta(0);
  events += Bytes({0xff, 0x2f, 0});
  // MIDI files store numbers with the highest byte first, the reverse of Le32.
  auto be32 = [](uint32_t v) { return Bytes({int(v >> 24), int(v >> 16 & 0xff), int(v >> 8 & 0xff), int(v & 0xff)}); };
  // The track header carries the length of its data, so the events are complete before it is
  // written. The six header bytes mean format 0, one track and 96 ticks to a quarter note.
  return "MThd" + be32(6) + Bytes({0, 0, 0, 1, 0, 96}) + "MTrk" + be32(static_cast<uint32_t>(events.size())) + events;
}

// The level of the samples from the first sound on, in dB of full scale.
double RmsDb(const std::vector<int16_t>& s, size_t from) {
  // A constant 16384, half of full scale, gives about -6 dB. With no samples the sum is 0 and the
  // divisor 1, and the tiny added term yields -120 dB instead of minus infinity.
  double sum = 0;
  for (size_t i = from; i < s.size(); ++i) sum += double(s[i]) * s[i];
  size_t n = s.size() > from ? s.size() - from : 1;
  return 10 * std::log10(sum / n / (32768.0 * 32768.0) + 1e-12);
}

// MIDI music is as loud as the built-in music: Star Patrol's game music
// recorded from the player, against the typical song played by the MIDI
// player into a file.
TEST(RecordedAudio, MidiPlaysAsLoudAsTheBuiltInMusic) {
  if (!fs::exists("/usr/share/sounds/sf2/FluidR3_GM.sf2")) GTEST_SKIP() << "no General MIDI sound font";
  auto files = Page("b = new BGM();\nb.play(\"music.wbr\", 1);\nwhile (1) update();\n");
  files["music.wbr"] = ReadFile(fs::path(MEVOK_HOME) / "Usr" / "music.wbr");
  TRecordedRun builtIn = RunPage("loudness_builtin", files, 900);
  ASSERT_EQ(builtIn.status, 0) << builtIn.output;
  // Measured from the first sample above 100, so that the silence before the music does not lower
  // the average. The MIDI side is treated the same way.
  double builtInDb = RmsDb(builtIn.samples, FirstLoud(builtIn.samples, 100));

  fs::path work = fs::path(MEVOK_WORK) / "loudness_midi";
  fs::remove_all(work);
  fs::create_directories(work);
  WriteFile(work / "song.mid", TypicalMidiSong());
  std::string render = Quote(MEVOK_MIDI_PLAYER) + " --render " + Quote((work / "song.mid").string()) + " " +
                       Quote((work / "song.wav").string());
  ASSERT_EQ(std::system(render.c_str()), 0);
  std::string wav = ReadFile(work / "song.wav");
  // A stereo frame takes 4 bytes, so this asks for more than one second of sound.
  ASSERT_GT(wav.size(), 44u + 4 * 44100);
  std::vector<int16_t> mono((wav.size() - 44) / 4);  // stereo: both sides averaged
  for (size_t i = 0; i < mono.size(); ++i) {
    auto side = [&](size_t at) { return static_cast<int16_t>(static_cast<uint8_t>(wav[at]) | static_cast<uint8_t>(wav[at + 1]) << 8); };
    // Frame 0 has its left sample at byte 44 and its right one at 46. The sum is an int, so two
    // loud sides cannot overflow before the halving.
    mono[i] = static_cast<int16_t>((side(44 + 4 * i) + side(46 + 4 * i)) / 2);
  }
  double midiDb = RmsDb(mono, FirstLoud(mono, 100));
  std::printf("built-in music %.1f dB, MIDI %.1f dB of full scale\n", builtInDb, midiDb);
  EXPECT_NEAR(midiDb, builtInDb, 3.0);
  // Not bought by clipping: the loudest drum hits may touch full scale, no more.
  size_t clipped = std::count_if(mono.begin(), mono.end(), [](int16_t v) { return v >= 32767 || v <= -32767; });
  // At most one frame in ten thousand: about 70 in 16 s of sound.
  EXPECT_LT(clipped, mono.size() / 10000);
}

}  // namespace
