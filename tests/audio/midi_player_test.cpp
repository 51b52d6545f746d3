// The MIDI player program follows its signal file and ends with its player.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The program started; with `output`, its standard output goes to that pipe.
pid_t Spawn(std::vector<std::string> args, int output = -1) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output >= 0) posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The next line the program writes, waiting at most `limit`; empty when none came.
std::string NextLine(int fd, std::string& pending, std::chrono::milliseconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (size_t end = pending.find('\n'); end != std::string::npos) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      return line;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
    char buffer[256];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return {};
    pending.append(buffer, static_cast<size_t>(n));
  }
}

// Whether the process ended (with status 0) within the time.
bool EndsWithin(pid_t pid, std::chrono::milliseconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return false;
}

void Signal(const fs::path& file, const std::string& command) {
  fs::path temp = file.string() + ".new";
  std::ofstream(temp) << command;
  fs::rename(temp, file);
}

// A MIDI file of one note on channel 0, a tenth of a second.
void WriteOneNoteSong(const fs::path& file) {
  const unsigned char song[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 12,
                                0, 0x90, 60, 100, 10, 0x80, 60, 0, 0, 0xff, 0x2f, 0};
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(song), sizeof song);
}

fs::path Work(const std::string& name) {
  fs::path dir = fs::path(MEVOK_WORK) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(MidiPlayer, FollowsCommandsAndQuitsOnX) {
  fs::path dir = Work("midi_commands");
  fs::path sig = dir / "sig";
  WriteOneNoteSong(dir / "song.mid");
  Signal(sig, "X\n\n");  // left from an earlier run: not carried out
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t pid = Spawn({MEVOK_MIDI_PLAYER, sig.string(), std::to_string(getpid()), "silent", "trace"}, out[1]);
  close(out[1]);
  std::string pending;
  const auto limit = std::chrono::seconds(10);  // the sound font loads at the first file
  ASSERT_EQ(NextLine(out[0], pending, limit), "ready");
  const std::string songFile = (dir / "song.mid").string(), missing = (dir / "missing.mid").string();
  struct {
    std::string command, effect;
  } steps[] = {
      {"P\n" + songFile + "\n", "P playing"},    {"S\n\n", "S stopped"},
      {"R\n" + missing + "\n", "R not playing"}, {"S\n\n", "S nothing playing"},
      {"R\n" + songFile + "\n", "R playing"},    {"S\n\n", "S stopped"},
  };
  for (const auto& step : steps) {
    Signal(sig, step.command);
    EXPECT_EQ(NextLine(out[0], pending, limit), step.effect) << step.command;
  }
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "it quit before being told";
  Signal(sig, "X\n\n");
  EXPECT_EQ(NextLine(out[0], pending, limit), "X");
  EXPECT_TRUE(EndsWithin(pid, std::chrono::seconds(3)));
  close(out[0]);
}

// Started with the first file to play, it carries out the command the player
// wrote just before, at once.
TEST(MidiPlayer, CarriesOutThePendingCommand) {
  fs::path dir = Work("midi_pending");
  fs::path sig = dir / "sig";
  WriteOneNoteSong(dir / "song.mid");
  Signal(sig, "R\n" + (dir / "song.mid").string() + "\n");
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t pid = Spawn({MEVOK_MIDI_PLAYER, sig.string(), std::to_string(getpid()), "pending", "silent", "trace"}, out[1]);
  close(out[1]);
  std::string pending;
  ASSERT_EQ(NextLine(out[0], pending, std::chrono::seconds(10)), "ready");
  EXPECT_EQ(NextLine(out[0], pending, std::chrono::seconds(10)), "R playing");
  Signal(sig, "X\n\n");
  kill(pid, SIGUSR1);
  EXPECT_EQ(NextLine(out[0], pending, std::chrono::seconds(3)), "X");
  EXPECT_TRUE(EndsWithin(pid, std::chrono::seconds(3)));
  close(out[0]);
}

TEST(MidiPlayer, EndsWhenThePlayerIsGone) {
  fs::path dir = Work("midi_orphan");
  pid_t player = Spawn({"/bin/sleep", "0.3"});
  pid_t pid = Spawn({MEVOK_MIDI_PLAYER, (dir / "sig").string(), std::to_string(player), "silent"});
  waitpid(player, nullptr, 0);
  EXPECT_TRUE(EndsWithin(pid, std::chrono::seconds(3)));
}

// A player that has exited but is not reaped yet (its parent still reads the
// output the MIDI player shares) counts as gone.
TEST(MidiPlayer, EndsWhenThePlayerHasExitedButIsNotReaped) {
  fs::path dir = Work("midi_zombie");
  pid_t player = Spawn({"/bin/sleep", "0.3"});
  pid_t pid = Spawn({MEVOK_MIDI_PLAYER, (dir / "sig").string(), std::to_string(player), "silent"});
  EXPECT_TRUE(EndsWithin(pid, std::chrono::seconds(3)));
  waitpid(player, nullptr, 0);
}

// The state letter and the parent of a process from /proc ('\0' when gone).
struct TProcState {
  char state = 0;
  pid_t parent = 0;
};
TProcState ProcState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t end = stat.rfind(')');
  TProcState p;
  if (end == std::string::npos || end + 4 > stat.size()) return p;
  p.state = stat[end + 2];
  p.parent = static_cast<pid_t>(std::atol(stat.c_str() + end + 4));
  return p;
}

// The MIDI player a player started, with its arguments (0 when none runs).
pid_t MidiPlayerOf(pid_t player, std::vector<std::string>* args) {
  for (const fs::directory_entry& e : fs::directory_iterator("/proc")) {
    pid_t pid = static_cast<pid_t>(std::atol(e.path().filename().c_str()));
    if (pid <= 0 || ProcState(pid).parent != player) continue;
    std::ifstream in(e.path() / "cmdline");
    args->clear();
    for (std::string arg; std::getline(in, arg, '\0');) args->push_back(arg);
    if (!args->empty() && fs::path((*args)[0]).filename() == "midiPlayer2") return pid;
  }
  return 0;
}

// Two players at once: each steers its own MIDI player through its own
// signal file in the runtime folder; the second one's exit leaves the
// first's music alone, and each player reaps its MIDI player and removes
// its signal file when it ends. A player starts its MIDI player only when
// the game first plays MIDI music.
TEST(MidiPlayer, TwoPlayersKeepTheirOwnSignalFiles) {
  fs::path dir = Work("midi_two_players");
  fs::create_directories(dir / "home");
  fs::copy(fs::path(MEVOK_HOME) / "kernel", dir / "home" / "kernel", fs::copy_options::recursive);
  fs::create_directories(dir / "game");
  std::ofstream(dir / "game" / "a.cmml")
      << "<resourcelist name=\"usr\">\n <resourcelist name=\"classes\">\n  <class name=\"Test\" src=\"Test.mevok\"/>\n"
         " </resourcelist>\n <resourcelist name=\"gen\">\n  <generator className=\"Test\" name=\"$test\"/>\n"
         " </resourcelist>\n</resourcelist>\n";
  // Says it waits, waits for the file files/go, plays its music, then runs
  // until the test makes the file files/stop.
  std::ofstream(dir / "game" / "Test.mevok")
      << "extends Char;\nprint(\"waiting\");\nwhile (!fileExists(\"go\")) update();\n"
         "b = new BGM();\nb.play(\"song.mid\", 1);\n"
         "while (!fileExists(\"stop\")) update();\ns = new System();\ns.exit();\n";
  fs::create_directories(dir / "game" / "files");
  std::ofstream(dir / "game" / "song.mid") << "MThd";
  fs::path run = dir / "run";
  fs::create_directories(run);
  setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  auto player = [&](std::vector<std::string> extra, int output = -1) {
    std::vector<std::string> args = {MEVOK_BINARY, "--home", (dir / "home").string(), "--headless"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back((dir / "game" / "a.cmml").string());
    return Spawn(args, output);
  };

  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t first = player({"--console"}, out[1]);
  close(out[1]);
  // A failed check must not leave the first player running.
  struct TEndUnlessReaped {
    pid_t pid;
    ~TEndUnlessReaped() {
      if (pid > 0 && kill(pid, SIGKILL) == 0) waitpid(pid, nullptr, 0);
    }
  } guard{first};
  std::string pending;
  ASSERT_EQ(NextLine(out[0], pending, std::chrono::seconds(20)), "waiting");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // some frames without music
  std::vector<std::string> args;
  EXPECT_EQ(MidiPlayerOf(first, &args), 0) << "a MIDI player was started before any MIDI music";
  std::ofstream(dir / "game" / "files" / "go") << "";
  pid_t midi = 0;
  for (int i = 0; i < 1000 && !(midi = MidiPlayerOf(first, &args)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_NE(midi, 0) << "the first player started no MIDI player";
  fs::path signal = run / "mevok" / ("midi-" + std::to_string(first) + ".sig");
  ASSERT_GE(args.size(), 2u);
  EXPECT_EQ(args[1], signal.string());

  pid_t second = player({"--frames", "5"});
  int status = 0;
  ASSERT_EQ(waitpid(second, &status, 0), second);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the MIDI player looks ten times a second
  char state = ProcState(midi).state;
  EXPECT_TRUE(state != 0 && state != 'Z' && state != 'X') << "the second player's exit ended the first's MIDI player";
  EXPECT_TRUE(fs::exists(signal)) << "the first player's music was never signalled";

  std::ofstream(dir / "game" / "files" / "stop") << "";

  ASSERT_EQ(waitpid(first, &status, 0), first);
  guard.pid = 0;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(kill(midi, 0), 0) << "the player ended before its MIDI player";
  EXPECT_TRUE(fs::is_empty(run / "mevok")) << "a signal file was left";
  close(out[0]);
  unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
