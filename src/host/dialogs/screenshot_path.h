// Where F12 saves its screenshot: the user's pictures folder as the machine's
// shell names it (platform/shell.h: `xdg-user-dir PICTURES` on the desktop),
// else ~/Pictures, under a numbered name that never replaces a file.
// Never a game's own folder: a checkout's samples stay as the repository has
// them, and an installed one's cannot be written.
#pragma once
#include <functional>
#include <string>

namespace mevok {

// Creates an empty "mevok-NNNN.png" in `folder` that did not exist before and
// returns its path; empty when none could be created.
std::string ReserveScreenshotFile(const std::string& folder);

// "$HOME/Pictures", made when it is missing; empty without a home folder or
// when it cannot be made.
std::string HomePicturesFolder();

// Saves a screenshot through `writePng` (which writes the finished frame as
// PNG to the path and says whether it succeeded) into the pictures folder,
// else HomePicturesFolder(). The path written, or empty after a failure; a
// reserved file that could not be written is removed again.
std::string SaveScreenshotFile(const std::function<bool(const std::string& path)>& writePng);

}  // namespace mevok
