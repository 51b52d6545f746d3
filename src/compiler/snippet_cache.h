// The compiled snippets of a start-up (the page's reconstruction, the frame
// manager's calls, ...), kept in one file in Temp, so that the next start runs
// them without building the grammar or parsing a line.
//
// A snippet's code depends on its text, the project's text encoding and the
// resource tree: a name the tree resolves to a global value compiles to that
// value, any other name to a field. Each entry keeps the names its compile
// looked up in the tree and what each resolved to; an entry is used only when
// every one resolves the same way now. Entries are added only until the first
// frame is drawn, and the file is written then, once, when it gained any: a
// game that evaluates texts of its own while it plays writes nothing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mevok {

class TClassRecord;

// A name a compile looked up in the resource tree, and the type of what it
// found there (TResource::TypeName), empty when the tree had nothing.
struct TTreeLookup {
  std::string name;
  std::string found;
  bool operator==(const TTreeLookup&) const = default;
};

class TSnippetCache {
 public:
  // Fills the uncompiled snippet class cls with the stored code of `text`:
  // true when an entry holds it and its lookups still hold.
  bool Load(TClassRecord* cls, const std::string& text);
  // Keeps the code of cls, just compiled from `text`, while the start-up lasts.
  void Keep(TClassRecord* cls, const std::string& text, std::vector<TTreeLookup> lookups);
  // The start-up is over: the file is written when it gained entries.
  void EndStartUp();

  // The file in Temp, and its entries as bytes (for tests and the writer).
  static std::string FileName();
  std::string Serialize() const;
  // False, and nothing taken, for bytes that are not a whole cache.
  bool Parse(std::string_view bytes);

 private:
  struct TEntry {
    std::vector<TTreeLookup> lookups;
    std::string code;   // the class file's bytes
    bool used = false;  // loaded or added in this run: kept when the file is written again
  };
  void ReadFileOnce();

  std::unordered_map<std::string, TEntry> entries_;  // by encoding mark and text
  bool read_ = false;
  bool startingUp_ = true;
  bool added_ = false;
};

}  // namespace mevok
