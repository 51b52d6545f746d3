// The player's entry point. For now it boots nothing and says so.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--version")) {
      std::puts("mevok 1.27");
      return 0;
    }
    if (!std::strcmp(argv[i], "--help")) {
      std::puts("usage: mevok [options] [FULLSCREEN] [PAGE]");
      return 0;
    }
  }
  std::fputs("mevok: the script runtime is built; the player cannot load a project yet\n", stderr);
  return 1;
}
