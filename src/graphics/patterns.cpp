/*
 * Turns sheet files into numbered patterns. The cache loads and cuts a sheet and owns the
 * resulting set; the list holds bare pointers to such sets, and their order alone fixes the
 * numbers. A drawing caller goes from a number through Lookup to a set and an index, and from
 * there to Image, which cuts out the single picture when it is first asked for.
 */
#include "patterns.h"

#include <cctype>

#include "host/file_lookup.h"
#include "image_file.h"
#include "runtime/report.h"
#include "runtime/runtime_state.h"

namespace mevok {

TPatternSet::TPatternSet(std::unique_ptr<TSurface> sheet, std::vector<TPatElem> patterns, int32_t fileAge)
    : sheet_(std::move(sheet)), patterns_(std::move(patterns)), fileAge_(fileAge), images_(patterns_.size()) {}

const TSurface& TPatternSet::Image(int i) const {
  if (!images_[i]) {
    const TPatElem& p = patterns_[i];
    // The cut rectangle may reach beyond the sheet, so it is clipped first; the picture can then
    // be smaller than the pattern's own rectangle.
    TRect r = ClipRect(p.rect, sheet_->Width(), sheet_->Height());
    auto image = std::make_unique<TSurface>(r.Width(), r.Height());
    for (int y = 0; y < r.Height(); ++y) {
      const uint32_t* src = sheet_->Row(r.top + y) + r.left;
      uint32_t* dst = image->Row(y);
      for (int x = 0; x < r.Width(); ++x) dst[x] = src[x] == p.transparent ? 0 : src[x];
    }
    image->MarkDirty();
    images_[i] = std::move(image);
  }
  return *images_[i];
}

namespace {
std::string CacheKey(const std::string& path) {
  std::string key = path;
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}
}  // namespace

TPatternSet* TPatternCache::Cached(const std::string& path, bool* current) const {
  auto it = sets_.find(CacheKey(path));
  if (it == sets_.end()) return nullptr;
  if (current) *current = it->second->FileAge() == FileAge(path);
  return it->second.get();
}

TPatternSet* TPatternCache::MakeSet(const std::string& path) {
  std::string key = CacheKey(path);
  // The age is read before the image is loaded, so the set is stored with the age the file had
  // when the work began.
  int32_t age = FileAge(path);
  if (auto it = sets_.find(key); it != sets_.end()) {
    if (it->second->FileAge() == age) return it->second.get();
    sets_.erase(it);
  }
  std::unique_ptr<TSurface> sheet = LoadImageFile(path);
  std::vector<TPatElem> cut = CutPatterns(
      *sheet, [](const std::string& line) { ConsolePrint(line); },
      [] {
        if (gRuntime.host.soundRefresh) gRuntime.host.soundRefresh();
      });
  auto set = std::make_unique<TPatternSet>(std::move(sheet), std::move(cut), age);
  TPatternSet* made = set.get();
  sets_[key] = std::move(set);
  return made;
}

int TPatternList::Total() const {
  int total = 0;
  for (const TPatternSet* s : sets_) total += s->Count();
  return total;
}

// Walks the sets, with base as the first number of the current one. With sets of 10 and 5
// patterns, 12 gives set 1, index 2, and 15 gives an empty reference. A set without patterns is
// passed over.
TPatternRef TPatternList::Lookup(int n) const {
  if (n < 0) return {};
  int base = 0;
  for (std::size_t i = 0; i < sets_.size(); ++i) {
    if (n < base + sets_[i]->Count()) {
      // Kept from the original as a warning sign of runaway numbering.
      if (i > 200) ErrorReport(std::to_string(i) + "??", {}, true);
      return {sets_[i], static_cast<int>(i), n - base};
    }
    base += sets_[i]->Count();
  }
  return {};
}

int TPatternList::Width(int n) const {
  TPatternRef r = Lookup(n);
  return r ? r.Elem().rect.Width() : 0;
}

int TPatternList::Height(int n) const {
  TPatternRef r = Lookup(n);
  return r ? r.Elem().rect.Height() : 0;
}

void TPatternList::Truncate(int n) {
  if (n <= 0) {
    sets_.clear();
    return;
  }
  // Only whole sets go: with sets of 10 and 5, cutting at 12 drops the second set and leaves 10
  // patterns. A number past the last one changes nothing.
  TPatternRef r = Lookup(n);
  if (r) sets_.resize(r.setIndex);
}

}  // namespace mevok
