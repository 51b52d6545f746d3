/*
 * Joins and splits resource paths as text, and finds the spelling a path has on a case-sensitive
 * disk. ResolvePath and FolderOf work on the text alone; FindOnDisk reads folders. Both "/" and
 * "\" separate segments throughout.
 */
#include "markup_path.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace mevok::markup_detail {

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Empty pieces are dropped, so "a//b\" gives "a" and "b"; a leading separator is lost too, and
// callers must check for it themselves.
std::vector<std::string> Segments(std::string_view path) {
  std::vector<std::string> out;
  std::string piece;
  for (char c : path) {
    if (IsSeparator(c)) {
      if (!piece.empty()) out.push_back(std::move(piece));
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!piece.empty()) out.push_back(std::move(piece));
  return out;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return fold(x) == fold(y);
  });
}

// A link counts even when its target is gone; a failed query counts as absent and does not throw.
bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

}  // namespace

// An empty path stays empty and does not become the base. "../img/a.png" on "/p/res" gives
// "/p/img/a.png". A ".." above "/" is dropped, while "../../b" on "a" gives "../b".
std::string ResolvePath(std::string_view path, std::string_view base) {
  if (path.empty()) return {};
  bool absolute = IsSeparator(path.front());
  std::vector<std::string> parts;
  bool rooted = absolute || (!base.empty() && IsSeparator(base.front()));
  if (!absolute) parts = Segments(base);
  for (std::string& piece : Segments(path)) {
    if (piece == ".") continue;
    if (piece == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(piece);  // above a relative base: keep going up
      }
      continue;
    }
    parts.push_back(std::move(piece));
  }
  std::string out = rooted ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out.empty() ? "." : out;
}

std::string FolderOf(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

// An exact spelling wins at each level; otherwise the folder is searched ignoring ASCII case. From
// the first segment without a match, the rest is appended as given, so the result may not exist.
std::string FindOnDisk(std::string_view path) {
  if (path.empty() || Exists(fs::path(std::string(path)))) return std::string(path);
  bool absolute = IsSeparator(path.front());
  fs::path current = absolute ? fs::path("/") : fs::path();
  std::vector<std::string> parts = Segments(path);
  size_t i = 0;
  for (; i < parts.size(); ++i) {
    fs::path exact = current / parts[i];
    if (Exists(exact)) {
      current = exact;
      continue;
    }
    std::vector<std::string> matches;
    std::error_code ec;
    fs::directory_iterator it(current.empty() ? fs::path(".") : current, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (SameIgnoringCase(name, parts[i])) matches.push_back(std::move(name));
    }
    if (matches.empty()) break;
    // Directory order is unspecified, so the smallest name in byte order is taken: "IMG" before
    // "img".
    current /= *std::min_element(matches.begin(), matches.end());
  }
  for (; i < parts.size(); ++i) current /= parts[i];
  return current.string();
}

}  // namespace mevok::markup_detail
