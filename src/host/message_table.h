// The message table: replacements for the player's English texts, one
// "key=replacement" line each, looked up by the English text ignoring case.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

namespace mevok {

class TMessageTable {
 public:
  // Reads the table from Shift-JIS text. Lines without '=' are ignored; the key
  // is everything before the first '=', blanks included.
  void LoadText(std::string_view text);
  // False when the file cannot be read (the table stays as it was).
  bool LoadFile(const std::string& path);

  // The replacement of `text`, or `text` itself when there is no entry or its
  // replacement is empty. Of several lines with the same key the one first in
  // sorted order counts.
  std::string Lookup(std::string_view text) const;
  size_t Size() const { return entries_.size(); }

 private:
  std::unordered_map<std::string, std::string> entries_;  // lower-cased key -> replacement
};

// Installs the table of the program folder ("Kernel/message.ini", found ignoring
// case) as the lookup behind Msg; the file is read at the first lookup. Without
// the file every text stays as it is.
void InstallMessageTable(const std::string& homeDir);

}  // namespace mevok
