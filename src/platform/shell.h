// What the machine does for the player beside its window, the same for every
// run of a build: opening an address in the program that shows addresses,
// and the user's folders. One implementation per build, chosen by CMake:
// posix/posix_shell.cpp for the desktop and the headless backends (an opener
// program, the XDG base directories, xdg-user-dir), web/web_shell.cpp for the
// browser (a new tab; no pictures folder). The other folders follow the XDG
// rules in user_folders.cpp for both. Script runs and tools use them too,
// without a window.
//
// The caller decides what may be opened (host/url_opener.h); this only hands
// it on.
#pragma once
#include <string>

namespace mevok {

enum class TUserFolder {
  Home,      // $HOME; empty when unset or not absolute
  Pictures,  // the pictures folder (xdg-user-dir PICTURES); empty when there is none but home
  Cache,     // $XDG_CACHE_HOME/mevok, else ~/.cache/mevok: the class cache, Temp
  Config,    // $XDG_CONFIG_HOME/mevok, else ~/.config/mevok: the settings
  Data,      // $XDG_DATA_HOME/mevok, else ~/.local/share/mevok: projects' files
  Runtime,   // $XDG_RUNTIME_DIR/mevok, else the cache folder: files that live while the player runs
};

// The folder's path (not created here).
std::string UserFolder(TUserFolder folder);

// Whether the shell shows local files as well as web addresses (a browser
// page cannot show the machine's files).
bool ShellOpensFiles();

// Hands the address to the program that shows it. The opener's process id,
// 0 where no process is started (the browser opens a tab), -1 when it could
// not be started. Nothing waits for the opener.
long OpenAddress(const std::string& address);
// Collects openers that have ended; with `wait`, waits until all have.
void ReapOpeners(bool wait = false);
// The opener program: $MEVOK_URL_OPENER when set and not empty, else
// "xdg-open" (the browser's shell: empty).
std::string OpenerCommand();

}  // namespace mevok
