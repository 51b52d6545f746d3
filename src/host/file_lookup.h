// File-system access by the format's rules: file names compare ignoring letter
// case (the format writes both "Kernel\" and "kernel\"), and file ages are the
// packed date-and-time words stored in class files and the pattern cache.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace mevok {

// The spelling of `path` on disk. When the exact path does not exist, each
// segment that is missing is matched against its folder's entries ignoring
// case: an exact match first, else the first match in sorted order. From the
// first segment that matches nothing on, the rest is kept as written, so the
// result also serves for creating files. Accepts '\' and '/'; gives '/'.
std::string LookupPath(std::string_view path);
// LookupPath of `path` made absolute (against the working folder) and normal.
std::string LookupAbsolute(std::string_view path);

// A regular file (or a link to one) exists at the looked-up path.
bool FileExists(std::string_view path);

// A folder exists at the looked-up path.
bool DirExists(std::string_view path);

// Modification time of a file as the packed local date-and-time word:
// bits 25-31 year-1980, 21-24 month, 16-20 day, 11-15 hour, 5-10 minute,
// 0-4 second/2. -1 for a missing file or a folder; 0 for a year outside 1980-2107.
int32_t FileAge(std::string_view path);

// Packs a time as FileAge does (exposed for the class-file and cache code).
int32_t PackFileDate(int64_t unixSeconds);

// True when `path` is `folder` or lies below it as the file system sees them:
// both with every link resolved, compared byte for byte (two folders whose
// names differ only in letter case are two folders here). False when either
// cannot be resolved. For decisions about access; IsInside compares as the
// format does, ignoring case.
bool LiesWithin(std::string_view path, std::string_view folder);

// Creates the folder `path` and its missing parents, nearest the root first.
// True when the folder exists afterwards.
bool ForceFolders(std::string_view path);

// Makes a file available inside `projectFolder` (the project file's folder, or
// BaseDir without a project): a file already inside it is returned unchanged;
// any other file is copied there under its own name, overwriting, and the
// copy's path is returned. The empty text when the copy fails.
std::string ImportIntoProject(std::string_view file, std::string_view projectFolder);

}  // namespace mevok
