// The MIDI player program follows its signal file and ends with its player.
#include <gtest/gtest.h>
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

pid_t Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
  return pid;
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
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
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
  pid_t pid = Spawn({MEVOK_MIDI_PLAYER, sig.string(), std::to_string(getpid()), "silent"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Signal(sig, "P\n" + (dir / "song.mid").string() + "\n");
  Signal(sig, "R\n" + (dir / "missing.mid").string() + "\n");
  Signal(sig, "S\n\n");
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "it quit before being told";
  Signal(sig, "X\n\n");
  EXPECT_TRUE(EndsWithin(pid, std::chrono::seconds(3)));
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
