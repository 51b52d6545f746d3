// mevok --script FILE: boot the kernel, compile FILE as one class and run its
// class body to the end in a process, resuming it whenever it suspends.
#pragma once
#include <string>

namespace mevok {

class TPlayerReporter;

// 0 body ended normally, 1 FILE did not compile or boot failed, 2 runtime error.
int RunScript(const std::string& file, const std::string& home, bool console, TPlayerReporter& reporter);

}  // namespace mevok
