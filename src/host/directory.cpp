/*
 * Splits the pattern into a folder and a name part, finds the folder's spelling on disk and reads
 * its entries once. Only files go through the wildcard matcher. Both lists keep readdir's order,
 * and a folder that cannot be opened leaves them empty.
 */
#include "host/directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include "host/file_lookup.h"
#include "host/paths.h"
#include "host/sjis_text.h"
#include "runtime/text_encoding.h"

namespace mevok {

namespace {

// Backtracking over the last '*' only: linear enough for file names.
bool MatchFrom(std::string_view name, std::string_view pat) {
  size_t n = 0, p = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pat.size() && pat[p] == '*') {
      starP = ++p;
      starN = n;
      continue;
    }
    size_t nl = CharLenAt(name, n);
    if (p < pat.size()) {
      size_t pl = CharLenAt(pat, p);
      if (pl == 1 && pat[p] == '?') {
        n += nl;
        p += 1;
        continue;
      }
      if (pl == nl && SameTextNoCase(name.substr(n, nl), pat.substr(p, pl))) {
        n += nl;
        p += pl;
        continue;
      }
    }
    // Without a star to fall back on, a mismatch is final. "abab.bmp" against "*ab.bmp" fails at
    // offset 2, then retries from offset 1 and from 2, where the rest fits.
    if (starP == std::string_view::npos) return false;
    starN += CharLenAt(name, starN);  // let the last '*' swallow one more character
    n = starN;
    p = starP;
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

}  // namespace

bool MatchWildcard(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*") pattern = "*";
  return MatchFrom(name, pattern);
}

TDirectory::TDirectory(std::string_view pattern) : pattern(pattern) {
  std::string folder = ParentDir(pattern);
  if (folder.empty() && IsAbsolutePath(pattern)) folder = "/";
  std::string namePattern = FileNameOf(pattern);
  std::string dirPath = folder.empty() ? "." : LookupPath(folder);
  DIR* dir = opendir(dirPath.c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    // stat follows links, so a link to a folder lands in dirs and a dangling link is skipped.
    if (stat((dirPath + "/" + name).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      dirs.push_back(name);
    } else if (S_ISREG(st.st_mode) && MatchWildcard(name, namePattern)) {
      files.push_back(name);
    }
  }
  closedir(dir);
}

}  // namespace mevok
