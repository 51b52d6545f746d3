// The path rule that keeps script file names inside the page's files folder,
// and the names of temporary files.
#include "host/script_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "host/file_lookup.h"
#include "host/host_state.h"
#include "host/file_names.h"
#include "host/paths.h"
#include "host/user_folders.h"
#include "host/sjis_text.h"
#include "runtime/text_encoding.h"
#include "runtime/resource.h"

namespace mevok {

namespace {

namespace fs = std::filesystem;

// Textual normal form: '/' separators, "." and ".." folded, no trailing '/'.
std::string Normal(std::string_view path) {
  std::string p = fs::path(ToFileSystemSeparators(path)).lexically_normal().string();
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// Exact containment of real paths: letter case counts here, because two
// folders that differ only in case are two folders on this file system.
bool Within(const std::string& path, const std::string& folder) {
  if (path == folder) return true;
  std::string prefix = folder == "/" ? folder : folder + "/";
  return path.compare(0, prefix.size(), prefix) == 0;
}

std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string out(real);
  std::free(real);
  return out;
}

// The name with every '\' (but not the second byte of a double-byte
// character), every ':' and every ".." taken out.
std::string CleanName(std::string_view name) {
  std::string noBackslash;
  for (size_t i = 0; i < name.size();) {
    size_t n = CharLenAt(name, i);
    if (!(n == 1 && name[i] == '\\')) noBackslash.append(name.substr(i, n));
    i += n;
  }
  // ':' and '.' are never the second byte of a double-byte character, so a
  // byte-wise pass is exact for valid text and safe for broken text.
  std::string noColon;
  for (char c : noBackslash)
    if (c != ':') noColon += c;
  std::string out;
  for (size_t i = 0; i < noColon.size(); ++i) {
    if (noColon[i] == '.' && i + 1 < noColon.size() && noColon[i + 1] == '.') {
      ++i;
      continue;
    }
    out += noColon[i];
  }
  return out;
}

}  // namespace

std::string FilesFolder() {
  if (gRuntime.tree.baseDir.empty()) return {};
  if (WritableFolder(gRuntime.tree.baseDir)) return LookupPath(ResolvePath("files", gRuntime.tree.baseDir));
  // A project the user cannot write to (an installed sample): its files go
  // to the user's data folder, one folder per project.
  std::string base = gRuntime.tree.baseDir;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return UserDataFolder() + "/" + base.substr(base.find_last_of('/') + 1);
}

std::string ConfinedPath(std::string_view path, std::string_view folder) {
  if (folder.empty() || path.empty()) return {};
  std::string textFolder = Normal(LookupPath(folder));
  std::string textPath = Normal(LookupPath(IsAbsolutePath(path) ? std::string(path) : ResolvePath(path, gRuntime.tree.baseDir)));
  if (textPath == textFolder || !Within(textPath, textFolder)) return {};

  std::error_code ec;
  std::string realFolder = fs::weakly_canonical(textFolder, ec).string();
  if (ec || realFolder.empty()) return {};

  // Follow the path below the folder one segment at a time; every link met
  // must lead to a place inside the folder.
  std::string current = realFolder;
  std::vector<std::string> rest = SlashSegments(std::string_view(textPath).substr(textFolder.size()));
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == "." || rest[i] == "..") return {};
    std::string next = current == "/" ? "/" + rest[i] : current + "/" + rest[i];
    struct stat st;
    if (lstat(next.c_str(), &st) != 0) {
      if (errno != ENOENT) return {};
      // Below a missing entry there is nothing, links included.
      for (size_t j = i + 1; j < rest.size(); ++j) next += "/" + rest[j];
      current = next;
      break;
    }
    if (S_ISLNK(st.st_mode)) {
      next = RealPath(next);  // empty for a dangling or looping link
      if (next.empty() || !Within(next, realFolder)) return {};
    }
    current = next;
  }
  if (current == realFolder || !Within(current, realFolder)) return {};
  return current;
}

TPlaceBeneath ConfinedPlace(const std::string& real, std::string_view folder, bool createFolders) {
  if (real.empty() || folder.empty()) return {};
  std::error_code ec;
  std::string realFolder = fs::weakly_canonical(Normal(LookupPath(folder)), ec).string();
  if (ec || realFolder.empty()) return {};
  return PlaceBeneath(realFolder, real, createFolders);
}

namespace {

// SafeFilePath with the name as the file system spells it (UTF-8) or, for a
// file unpacked from an old archive, as the script's Shift-JIS bytes.
std::string ScriptFilePath(std::string_view name, bool diskName) {
  if (name.empty() || name.size() > kMaxScriptFileName || name.find('\0') != std::string_view::npos) return {};
  std::string cleaned = CleanName(name);
  if (diskName && !DiskName(cleaned, &cleaned)) return {};
  std::string rel = FilesFolder();
  int pieces = 0;
  for (const std::string& piece : SlashSegments(cleaned)) {
    if (piece == "." || piece == "..") continue;
    if (piece.size() > kMaxFileNameSegment) return {};
    rel += "/" + piece;
    ++pieces;
  }
  if (pieces == 0 || gRuntime.tree.baseDir.empty()) return {};
  return ConfinedPath(rel, FilesFolder());
}

}  // namespace

std::string SafeFilePath(std::string_view name) { return ScriptFilePath(name, true); }

std::string LegacySafeFilePath(std::string_view name) { return ScriptFilePath(name, false); }

std::string FindTempDir(const std::string& home);

namespace {
std::string HomeOrCurrent() { return gRuntime.tree.homeDir.empty() ? std::string(".") : gRuntime.tree.homeDir; }
}  // namespace

std::string TempDir() {
  // Asked for every class compiled: the answer is kept for the program folder it was made for.
  std::string home = HomeOrCurrent();
  THostState& state = HostState();
  if (!state.tempFolder.empty() && state.tempFolderFor == home && DirExists(state.tempFolder)) return state.tempFolder;
  state.tempFolderFor = home;
  state.tempFolder = FindTempDir(home);
  return state.tempFolder;
}

std::string KnownTempDir() {
  const THostState& state = HostState();
  if (!state.tempFolder.empty() && state.tempFolderFor == HomeOrCurrent()) return state.tempFolder;
  return TempDir();
}

std::string FindTempDir(const std::string& home) {
  std::string temp = LookupPath(ResolvePath("Temp", home));
  if (WritableFolder(home) && ForceFolders(temp)) return temp;
  // An installed player cannot write its own folder.
  temp = UserCacheFolder() + "/Temp";
  ForceFolders(temp);
  return temp;
}

namespace {

// TempBaseName of a path already made relative to the program folder.
std::string TempBaseNameOfRelative(std::string_view rel, std::string_view prefix) {
  std::string name(prefix);
  for (size_t i = 0; i < rel.size();) {
    size_t n = CharLenAt(rel, i);  // a double-byte character goes as a whole
    char c = rel[i];
    if (n == 1 && c == '.' && i + 1 < rel.size() && rel[i + 1] == '.') {
      name += '@';
      n = 2;
    } else if (n == 1 &&
               (c == '@' || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      name += c;
    }
    i += n;
  }
  return name;
}

}  // namespace

std::string TempBaseName(std::string_view path, std::string_view prefix, std::string_view homeDir) {
  return TempBaseNameOfRelative(MakeRelative(path, homeDir), prefix);
}

std::string UniqueTempBaseName(std::string_view path, std::string_view prefix, std::string_view homeDir) {
  std::string rel = MakeRelative(path, homeDir);
  // Either separator may reach here; the same file must get the same name.
  uint32_t hash = 2166136261u;  // FNV-1a
  for (unsigned char c : ToFileSystemSeparators(rel)) hash = (hash ^ c) * 16777619u;
  char suffix[10];
  std::snprintf(suffix, sizeof suffix, "_%08x", hash);
  return TempBaseNameOfRelative(rel, prefix) + suffix;
}

std::string TempFileName(std::string_view path, std::string_view prefix) {
  return ResolvePath(TempBaseName(path, prefix, gRuntime.tree.homeDir), TempDir());
}

}  // namespace mevok
