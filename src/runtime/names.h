// Interned names: member names become small integers once, so run-time lookups
// compare integers. Names differing only in letter case share one id and keep
// the spelling interned first. Ids are never reused.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mevok {

// Ids fixed at table creation.
enum : int32_t {
  kNameBody = 0,
  kNameGcMark = 1,
  kNameGenerator = 2,
  kNameErrorHook = 3,
  kNameDeadFlag = 4,       // _dead, a game object's "dead" mark
  kNameProcessHandle = 5,  // _p, a Process object's host process
};

int32_t Intern(std::string_view text);
const std::string& NameOf(int32_t id);  // empty text for an unknown id
int32_t NameCount();

// Case-insensitive comparison of Shift-JIS names: ASCII letters fold, the
// second byte of a double-byte character is compared as it is.
int CompareNames(std::string_view a, std::string_view b);
inline bool SameName(std::string_view a, std::string_view b) { return CompareNames(a, b) == 0; }

// The field names of one class: position = field index.
class TNameList {
 public:
  int Count() const { return static_cast<int>(ids_.size()); }
  int32_t IdAt(int index) const { return ids_[index]; }
  const std::string& NameAt(int index) const { return NameOf(ids_[index]); }
  void Append(std::string_view text) { ids_.push_back(Intern(text)); }
  void AppendId(int32_t id) { ids_.push_back(id); }
  void Delete(int index) { ids_.erase(ids_.begin() + index); }
  void Clear() { ids_.clear(); }

  // The index of id, trying the cached index first and searching from the last
  // entry down; the index found (or -1) is written back into the cache word.
  int Find(int32_t id, int32_t* cache) const {
    int32_t c = *cache;
    if (c >= 0 && c < Count() && ids_[c] == id) return c;
    for (int i = Count() - 1; i >= 0; --i)
      if (ids_[i] == id) return *cache = i;
    return *cache = -1;
  }
  int Find(int32_t id) const {
    int32_t c = -1;
    return Find(id, &c);
  }

 private:
  std::vector<int32_t> ids_;
};

}  // namespace mevok
