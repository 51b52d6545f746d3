// F5: the current page again, as an author expects after editing it: every
// object and global of the old run is gone, the page file is read anew and the
// project's classes are compiled again, from their sources where those changed
// (the class-file cache keeps the others).
#pragma once

namespace mevok {

// Runs between frames. False when no page has been loaded.
bool RestartCurrentPage();

}  // namespace mevok
