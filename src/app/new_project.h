// `mevok --new FOLDER`: a new UTF-8 project a newcomer can play at once,
// copied from the template in the program folder (Templates/NewProject).
#pragma once
#include <string>

namespace mevok {

// Makes the project in `folder` (which must not exist or be empty), titled
// after the folder's name; tells on standard output what to do next. The
// exit status: 0 made, 1 refused or failed (the reason on standard error).
int CreateNewProject(const std::string& folder, const std::string& home);

}  // namespace mevok
