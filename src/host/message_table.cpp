/*
 * Loads "key=replacement" lines into a hash map keyed by the lowered text and answers lookups from
 * it. InstallMessageTable registers a function that loads the file on its first call and then
 * passes keys to Lookup.
 */
#include "host/message_table.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "host/file_lookup.h"
#include "host/paths.h"
#include "host/sjis_text.h"
#include "runtime/msg.h"

namespace mevok {

void TMessageTable::LoadText(std::string_view text) {
  struct TLine {
    std::string lowered;  // sorted by; lowered once, not at every comparison
    std::string_view text;
  };
  std::vector<TLine> lines;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find('=') != std::string_view::npos) lines.push_back({LowerSjis(line), line});
    pos = end + 1;
  }
  // The table is a sorted list searched for the first matching key.
  std::stable_sort(lines.begin(), lines.end(), [](const TLine& a, const TLine& b) { return a.lowered < b.lowered; });
  entries_.clear();
  for (const TLine& line : lines) {
    size_t eq = line.text.find('=');  // '=' is never a trail byte; lowering keeps every byte in place
    // try_emplace keeps the first entry, so the sort above decides between duplicates: of "A=2"
    // and "a=1" the second line wins, as "a=1" sorts before "a=2".
    entries_.try_emplace(line.lowered.substr(0, eq), line.text.substr(eq + 1));
  }
}

bool TMessageTable::LoadFile(const std::string& path) {
  std::ifstream in(LookupPath(path), std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  LoadText(text.str());
  return true;
}

std::string TMessageTable::Lookup(std::string_view text) const {
  // Keys end before the first '=', so a text containing one can't have an entry.
  if (text.find('=') == std::string_view::npos) {
    auto it = entries_.find(LowerSjis(text));
    if (it != entries_.end() && !it->second.empty()) return it->second;
  }
  return std::string(text);
}

void InstallMessageTable(const std::string& homeDir) {
  struct TLazyTable {
    std::string path;
    bool loaded = false;
    TMessageTable table;
  };
  // Shared ownership lets copies of the lookup function use one table and one loaded flag.
  auto lazy = std::make_shared<TLazyTable>();
  lazy->path = ResolvePath("Kernel/message.ini", homeDir);
  SetMessageLookup([lazy](std::string_view key) {
    if (!lazy->loaded) {
      // Set before loading, so a missing file is tried once and not at every message.
      lazy->loaded = true;
      lazy->table.LoadFile(lazy->path);
    }
    return lazy->table.Lookup(key);
  });
}

}  // namespace mevok
