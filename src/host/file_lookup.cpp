/*
 * Maps paths as the format writes them to the spelling on disk, and builds the file checks, ages,
 * folder creation and project import on that. Nearly everything goes through LookupPath first,
 * which tries the exact path and then corrects one segment at a time. LiesWithin is the exception:
 * it resolves the path exactly as given, since its answer must not depend on ignoring case.
 */
#include "host/file_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "host/paths.h"
#include "host/sjis_text.h"

namespace mevok {

namespace {

bool Exists(const std::string& p) {
  struct stat st;
  return !p.empty() && stat(p.c_str(), &st) == 0;
}

// The entry of `folder` that matches `name` ignoring case: the first in sorted
// order, or the empty text when none does.
std::string FindNoCase(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::vector<std::string> hits;
  while (dirent* e = readdir(dir)) {
    if (SameTextNoCase(e->d_name, name)) hits.emplace_back(e->d_name);
  }
  closedir(dir);
  if (hits.empty()) return {};
  // readdir's order is arbitrary; taking the smallest name gives the same answer on each run when
  // several differ only in case.
  return *std::min_element(hits.begin(), hits.end());
}

}  // namespace

std::string LookupPath(std::string_view path) {
  std::string p = ToFileSystemSeparators(path);
  if (p.empty() || Exists(p)) return p;

  // Walk the segments; `folder` is the resolved path so far ("" for the
  // current folder of a relative path).
  std::string folder = p[0] == '/' ? "/" : "";
  size_t pos = p[0] == '/' ? 1 : 0;
  // The bound includes p.size() so that a path ending in '/' gets one last empty segment, which
  // keeps its trailing separator.
  while (pos <= p.size()) {
    size_t end = p.find('/', pos);  // separators are '/' by now; '/' is never a trail byte
    if (end == std::string::npos) end = p.size();
    std::string seg = p.substr(pos, end - pos);
    std::string joined = folder.empty() || folder.back() == '/' ? folder + seg : folder + '/' + seg;
    if (!seg.empty() && seg != "." && seg != ".." && !Exists(joined)) {
      std::string found = FindNoCase(folder, seg);
      // With only "img" in /game, "/game/IMG/new.bmp" becomes "/game/img/new.bmp": IMG is
      // corrected, and new.bmp, which matches nothing, is kept for the caller to create.
      if (found.empty()) return joined + p.substr(end);  // the rest stays as written
      joined = folder.empty() || folder.back() == '/' ? folder + found : folder + '/' + found;
    }
    folder = joined;
    if (end == p.size()) break;
    pos = end + 1;
  }
  return folder;
}

std::string LookupAbsolute(std::string_view path) {
  return LookupPath(std::filesystem::absolute(std::filesystem::path(path)).lexically_normal().string());
}

bool FileExists(std::string_view path) {
  struct stat st;
  std::string p = LookupPath(path);
  return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirExists(std::string_view path) {
  struct stat st;
  std::string p = LookupPath(path);
  return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int32_t PackFileDate(int64_t unixSeconds) {
  time_t t = static_cast<time_t>(unixSeconds);
  struct tm lt;
  if (!localtime_r(&t, &lt)) return 0;
  int year = lt.tm_year + 1900;
  // The year has seven bits, so 1980 + 127 is the last one that fits.
  if (year < 1980 || year > 2107) return 0;
  // 5 March 2024, 14:30:10 local time gives date 44<<9 | 3<<5 | 5 = 22629 and time 14<<11 | 30<<5
  // | 5 = 29637. From 2044 on the top bit is set and the result is negative, but it cannot equal
  // FileAge's -1, as no month fills its four bits.
  uint32_t date = (uint32_t(year - 1980) << 9) | (uint32_t(lt.tm_mon + 1) << 5) | uint32_t(lt.tm_mday);
  uint32_t time = (uint32_t(lt.tm_hour) << 11) | (uint32_t(lt.tm_min) << 5) | uint32_t(lt.tm_sec / 2);
  return static_cast<int32_t>((date << 16) | time);
}

int32_t FileAge(std::string_view path) {
  struct stat st;
  std::string p = LookupPath(path);
  if (p.empty() || stat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return PackFileDate(st.st_mtime);
}

bool LiesWithin(std::string_view path, std::string_view folder) {
  auto real = [](std::string_view p) {
    std::string out;
    // Given a null buffer, realpath allocates the result, so it has to be freed here.
    if (char* r = realpath(std::string(p).c_str(), nullptr)) {
      out = r;
      std::free(r);
    }
    return out;
  };
  std::string file = real(path), dir = real(folder);
  if (file.empty() || dir.empty()) return false;
  if (file == dir) return true;
  // The closing '/' keeps "/game/img2" from counting as below "/game/img"; the root folder already
  // ends in one.
  if (dir.back() != '/') dir += '/';
  return file.compare(0, dir.size(), dir) == 0;
}

bool ForceFolders(std::string_view path) {
  std::string p = StripTrailingSlash(LookupPath(path));
  if (p.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(p, ec);
  // The error code is dropped because only the outcome counts: a folder that was there before is a
  // success too.
  return DirExists(p);
}

std::string ImportIntoProject(std::string_view file, std::string_view projectFolder) {
  std::string source = LookupPath(file);
  if (IsInside(ParentDir(source), projectFolder)) return std::string(file);
  // The target is looked up as well, so a copy already there in other letter case is overwritten
  // instead of gaining a twin.
  std::string target =
      LookupPath(ToFileSystemSeparators(StripTrailingSlash(projectFolder)) + "/" + FileNameOf(source));
  std::error_code ec;
  std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, ec);
  return ec ? std::string() : target;
}

}  // namespace mevok
