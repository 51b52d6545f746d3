// Where an installed player keeps what it writes. The program folder (and a
// project inside it) may be read-only; then the class cache, the settings and
// the games' own files go to the user's folders that the XDG base-directory
// rules name. The machine's shell knows where they are (platform/shell.h).
#pragma once
#include <string>

namespace mevok {

// 1 when the process may create files in `folder`.
bool WritableFolder(const std::string& folder);

// "$XDG_CACHE_HOME/mevok" (default ~/.cache/mevok): the class cache.
std::string UserCacheFolder();
// "$XDG_CONFIG_HOME/mevok" (default ~/.config/mevok): the cookies.
std::string UserConfigFolder();
// "$XDG_DATA_HOME/mevok" (default ~/.local/share/mevok): projects' files.
std::string UserDataFolder();
// "$XDG_RUNTIME_DIR/mevok", else the cache folder: files that live only as
// long as the player runs (the MIDI player's signal file).
std::string UserRuntimeFolder();

}  // namespace mevok
