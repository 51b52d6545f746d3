// Files that scripts read and write. FileReader and FileWriter work inside the
// folder "files" of the current page's folder (BaseDir), and every name a
// script gives goes through SafeFilePath, which never leads outside it.
// ResourceReader and ResourceWriter work on files named by a resource, inside
// the page's folder, that carry the 96-byte header (or end in ".map").
// fileExists, moveFile and deleteFile of classes.lang.Object use the same rule.
// Also here: the names of the program's temporary files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/folder_handle.h"

namespace mevok {

class TClassRecord;

// Longest file name a script may give, in bytes, and longest single segment.
constexpr size_t kMaxScriptFileName = 1024;
constexpr size_t kMaxFileNameSegment = 255;

// The most a game may write: to one file, and to its folder files in all.
constexpr uint64_t kMaxScriptFileBytes = uint64_t{256} << 20;
constexpr uint64_t kMaxFilesFolderBytes = uint64_t{1} << 30;

// The folder "files" of BaseDir as spelled on disk; for a BaseDir the user
// cannot write, the folder named like it in the user's data folder; empty
// without a BaseDir.
std::string FilesFolder();

// The file a script name stands for: backslashes, colons and ".." are removed,
// the rest is split at '/' and put below the files folder, empty segments
// dropped. "save/slot1.dat" is files/save/slot1.dat, "C:\x\..\y.txt" is
// files/Cxy.txt. The result is the real path, with every symbolic link on the
// way followed; the empty text when the name is empty after cleaning, holds a
// zero byte, is too long, or leads (through a link) outside the files folder.
// The name is Shift-JIS; the path is UTF-8, as names on disk are (DiskName),
// and empty for a name that has no UTF-8 form.
std::string SafeFilePath(std::string_view name);
// The same with the name's Shift-JIS bytes kept: where an old archive's files
// are found, when nothing is there under the UTF-8 name.
std::string LegacySafeFilePath(std::string_view name);

// `path` (absolute, or relative to BaseDir) when it lies strictly inside
// `folder`, given as its real path with every symbolic link on the way followed
// and checked to stay inside; the empty text otherwise, also for a dangling link.
std::string ConfinedPath(std::string_view path, std::string_view folder);

// The folder of `real` (a path ConfinedPath gave for `folder`) and its name
// there, reached by a walk from a handle on `folder` that never follows a link
// (folder_handle.h): a folder swapped for a link since the check stops it.
// `createFolders` makes the missing folders on the way.
TPlaceBeneath ConfinedPlace(const std::string& real, std::string_view folder, bool createFolders);

// The folder "Temp" of HomeDir, created when missing; $XDG_CACHE_HOME/mevok/Temp
// when the program folder cannot be written.
std::string TempDir();
// TempDir as last found, not checked again (found now the first time): for
// reading, where a folder that has gone just means nothing is found in it.
std::string KnownTempDir();
// A file in TempDir named after `path` (taken relative to HomeDir, ".." as '@',
// only '@', ASCII letters, digits and '_' kept) with `prefix` in front.
std::string TempFileName(std::string_view path, std::string_view prefix);
// Just the name (prefix included), with `path` taken relative to `homeDir`.
std::string TempBaseName(std::string_view path, std::string_view prefix, std::string_view homeDir);
// TempBaseName, then "_" and eight hex digits hashed from the whole relative
// path (letter case and every character count): the player's own caches, whose
// sources the rule above would otherwise let share one file (a/bc and ab/c,
// Dup and dup).
std::string UniqueTempBaseName(std::string_view path, std::string_view prefix, std::string_view homeDir);

}  // namespace mevok
