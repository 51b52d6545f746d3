/*
 * Tests whether a folder can be written and names the user's own folders, each a UserFolder call
 * with its own kind.
 */
#include "host/user_folders.h"

#include <unistd.h>

#include "platform/shell.h"

namespace mevok {

// access also fails for a missing folder and for a file system mounted read-only, so both count as
// not writable.
bool WritableFolder(const std::string& folder) { return !folder.empty() && access(folder.c_str(), W_OK) == 0; }

std::string UserCacheFolder() { return UserFolder(TUserFolder::Cache); }
std::string UserConfigFolder() { return UserFolder(TUserFolder::Config); }
std::string UserDataFolder() { return UserFolder(TUserFolder::Data); }
std::string UserRuntimeFolder() { return UserFolder(TUserFolder::Runtime); }

}  // namespace mevok
