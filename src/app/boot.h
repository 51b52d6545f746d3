// Start-up of the script system: load the kernel resource file into the tree,
// compile every kernel class and bind the natives.
#pragma once
#include <string>
#include <vector>

namespace mevok {

// The program folder: --home, else the source tree's home/, else the binary's
// own folder when it holds kernel/resource.mevokres.
std::string FindHome(const std::string& option, const char* argv0);

// The kernel of an earlier boot in this process goes, with every object of
// its run (their destructors run while the rest of the player is still
// there), and the short-name table is emptied: a class of the next kernel
// must never meet one of the old, nor a page its page. rnd's numbers and
// getkey's hold counts start over. Nothing to do before the first boot.
void EndKernel();

// The boot sequence (after EndKernel); false (after an error report) when the kernel could not be
// loaded or compiled, or (in a build with the tests) a binding table names a
// class the kernel does not have.
bool BootKernel(const std::string& home);

// Binding tables whose class the kernel lacks mean the kernel and the player
// were changed apart. Strict (a build that runs the tests, MEVOK_STRICT_BINDINGS)
// each is an error report and start-up stops (false), so the fault cannot pass
// unseen; otherwise each is a warning on standard error and the other classes
// work on (true).
bool AcceptMissingNativeClasses(const std::vector<std::string>& missing, bool strict);

}  // namespace mevok
