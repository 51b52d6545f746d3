// Start-up of the script system: load the kernel resource file into the tree,
// compile every kernel class and bind the natives.
#pragma once
#include <string>

namespace mevok {

// The program folder: --home, else the source tree's home/, else the binary's
// own folder when it holds kernel/resource.mevokres.
std::string FindHome(const std::string& option, const char* argv0);

// The boot sequence; false (after an error report) when the kernel could not be
// loaded or compiled.
bool BootKernel(const std::string& home);

}  // namespace mevok
