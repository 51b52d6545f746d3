// Directory lister: the files that match a wildcard pattern and the sub-folders
// of the pattern's folder, read once when the lister is created.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace mevok {

// Wildcard match ignoring case: '*' any run of characters, '?' one character
// (a double-byte character counts as one); "*.*" matches every name.
bool MatchWildcard(std::string_view name, std::string_view pattern);

class TDirectory {
 public:
  // `pattern` is a path whose last segment may hold wildcards ("/game/img/*.bmp").
  explicit TDirectory(std::string_view pattern);

  const std::string pattern;
  std::vector<std::string> files;  // matching files, hidden ones included, folders excluded
  std::vector<std::string> dirs;   // every sub-folder of the pattern's folder, without "." and ".."
};

}  // namespace mevok
