/*
 * Resolves paths purely as text, without asking the file system. The base is cut into segments as
 * a starting list, and the segments of the path are then applied to it in order.
 */
#include "markup/markup_path.h"


#include <algorithm>
#include <filesystem>
#include <vector>

namespace mevok::markup_detail {

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::vector<std::string> Segments(std::string_view path) {
  std::vector<std::string> out;
  std::string piece;
  for (char c : path) {
    if (IsSeparator(c)) {
      // Empty pieces are skipped, so doubled, leading and trailing separators leave no segment.
      if (!piece.empty()) out.push_back(std::move(piece));
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!piece.empty()) out.push_back(std::move(piece));
  return out;
}

}  // namespace

std::string ResolvePath(std::string_view path, std::string_view base) {
  if (path.empty()) return {};
  bool absolute = IsSeparator(path.front());
  std::vector<std::string> parts;
  bool rooted = absolute || (!base.empty() && IsSeparator(base.front()));
  if (!absolute) parts = Segments(base);
  for (std::string& piece : Segments(path)) {
    if (piece == ".") continue;
    if (piece == "..") {
      // From base "/a", the path "../../b" gives "/b", because ".." at the root is dropped; from
      // base "a" it gives "../b".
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
  // Segments that cancel out, as ".." against base "a", give "." because the empty text is the
  // answer for an empty path.
  return out.empty() ? "." : out;
}

std::string FolderOf(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

}  // namespace mevok::markup_detail
