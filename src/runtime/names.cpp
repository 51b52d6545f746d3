/*
 * Turns names into integer ids that ignore letter case, and compares names directly. Intern folds
 * a name, looks it up in gRuntime.names and adds it only if absent. The id is the name's position
 * in byId, where NameOf finds the first spelling.
 */
#include "names.h"

#include <string>
#include <unordered_map>

#include "runtime_state.h"
#include "sjis.h"
#include "text_encoding.h"

namespace mevok {

int CompareNames(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  const bool sjis = !Utf8Texts();  // read once: a UTF-8 name has no trail bytes to keep
  while (i < a.size() && j < b.size()) {
    unsigned char x = a[i], y = b[j];
    // A lead byte that ends a has no trail byte and is compared singly.
    bool dbcs = x >= 0x80 && sjis && IsSjisLead(x) && i + 1 < a.size();
    if (!dbcs) {
      if (x >= 'A' && x <= 'Z') x += 32;
      if (y >= 'A' && y <= 'Z') y += 32;
    }
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
    if (dbcs && j < b.size()) {
      // The trail byte of a double-byte character is never folded.
      unsigned char xt = a[i], yt = b[j];
      if (xt != yt) return xt < yt ? -1 : 1;
      ++i;
      ++j;
    }
  }
  // A prefix sorts first: "ab" against "ABC" gives -1.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

TNameTable::TNameTable() {
  byFolded.reserve(1024);
  // The order must match the kName constants: _body gets id 0, _p id 5.
  for (const char* n : {"_body", "gc_mark", "_generator", "_errorHook", "_dead", "_p"}) Add(LowerSjis(n), n);
}

// Callers look folded up first; a repeated key would keep its old id in byFolded while byId still
// grew.
int32_t TNameTable::Add(std::string folded, std::string_view text) {
  int32_t id = static_cast<int32_t>(byId.size());
  byFolded.emplace(std::move(folded), id);
  byId.emplace_back(text);
  return id;
}

int32_t Intern(std::string_view text) {
  TNameTable& t = gRuntime.names;
  // Most names are short and ASCII: they fold in place, in a buffer here.
  char buffer[64];
  if (text.size() <= sizeof buffer) {
    bool ascii = true;
    for (std::size_t i = 0; i < text.size() && ascii; ++i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      ascii = c < 0x80;
      buffer[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    // A byte from 0x80 up stops the loop with buffer incomplete, so LowerText folds the whole text
    // again.
    if (ascii) {
      std::string_view folded(buffer, text.size());
      auto it = t.byFolded.find(folded);
      if (it != t.byFolded.end()) return it->second;
      return t.Add(std::string(folded), text);
    }
  }
  std::string folded = LowerText(text);
  auto it = t.byFolded.find(folded);
  if (it != t.byFolded.end()) return it->second;
  return t.Add(std::move(folded), text);
}

const std::string& NameOf(int32_t id) {
  // Static because the reference returned for an unknown id must outlive the call.
  static const std::string empty;
  const TNameTable& t = gRuntime.names;
  return id >= 0 && id < static_cast<int32_t>(t.byId.size()) ? t.byId[id] : empty;
}

int32_t NameCount() { return static_cast<int32_t>(gRuntime.names.byId.size()); }

}  // namespace mevok
