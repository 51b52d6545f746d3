// The MIDI player program follows its signal file and ends with its player.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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

fs::path Work(const std::string& name) {
  fs::path dir = fs::path(MEVOK_WORK) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(MidiPlayer, FollowsCommandsAndQuitsOnX) {
  fs::path dir = Work("midi_commands");
  fs::path sig = dir / "sig";
  // One note on channel 0, a tenth of a second.
  const unsigned char song[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 12,
                                0, 0x90, 60, 100, 10, 0x80, 60, 0, 0, 0xff, 0x2f, 0};
  std::ofstream(dir / "song.mid", std::ios::binary).write(reinterpret_cast<const char*>(song), sizeof song);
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

}  // namespace
