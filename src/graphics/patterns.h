// Pattern sets (one per sheet file, cut once and cached by path and file age)
// and the one numbering of all patterns in use: the first set in the list
// holds numbers 0 .. n0 - 1, the next n0 .. n0 + n1 - 1, and so on.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pattern_cutter.h"
#include "surface.h"

namespace mevok {

class TPatternSet {
 public:
  TPatternSet(std::unique_ptr<TSurface> sheet, std::vector<TPatElem> patterns, int32_t fileAge);

  int Count() const { return static_cast<int>(patterns_.size()); }
  const TPatElem& Pattern(int i) const { return patterns_[i]; }
  int32_t FileAge() const { return fileAge_; }
  const TSurface& Sheet() const { return *sheet_; }
  // Pattern i alone, its transparent key made transparent (alpha 0); made on first use.
  const TSurface& Image(int i) const;

 private:
  std::unique_ptr<TSurface> sheet_;
  std::vector<TPatElem> patterns_;
  int32_t fileAge_;
  mutable std::vector<std::unique_ptr<TSurface>> images_;
};

// Cut sets by file path (compared without letter case); they live for the run.
class TPatternCache {
 public:
  // The set of the file, cut again when the file's age changed. Throws
  // ERuntimeError naming the file when it cannot be read.
  TPatternSet* MakeSet(const std::string& path);
  // The cached set or nullptr, without loading; *current tells whether the
  // file's age still equals the stored one.
  TPatternSet* Cached(const std::string& path, bool* current) const;
  void Clear() { sets_.clear(); }

 private:
  std::map<std::string, std::unique_ptr<TPatternSet>> sets_;
};

struct TPatternRef {
  const TPatternSet* set = nullptr;
  int setIndex = -1;
  int index = -1;  // within the set
  explicit operator bool() const { return set != nullptr; }
  const TPatElem& Elem() const { return set->Pattern(index); }
};

class TPatternList {
 public:
  void Append(const TPatternSet* set) { sets_.push_back(set); }
  int Total() const;
  // Where number n lives; empty for a negative number or one past the last.
  TPatternRef Lookup(int n) const;
  // Width and height of pattern n, 0 x 0 when there is none.
  int Width(int n) const;
  int Height(int n) const;
  // Drops the set holding pattern n and every set after it.
  void Truncate(int n);
  void Clear() { sets_.clear(); }

 private:
  std::vector<const TPatternSet*> sets_;
};

TPatternCache& PatternCache();
TPatternList& Patterns();

}  // namespace mevok
