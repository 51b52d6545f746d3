#include "elementlist.h"

#include "errors.h"
#include "stats.h"

namespace mevok {

TElementList::TElementList() : THostObject(kKind) {}

TElementList::~TElementList() { Clear(); }

void TElementList::Add(const TValue& v) { Insert(Size(), v); }

void TElementList::Insert(int i, const TValue& value) {
  const TValue& v = Stored(value);
  Retain(v);
  if (i == Size())
    items_.push_back(v);
  else
    items_.insert(items_.begin() + i, v);
  ++gStats.listElements;
  ++gStats.valueCells;
}

TValue TElementList::Take(int i) {
  TValue v = items_[i];
  items_.erase(items_.begin() + i);
  --gStats.listElements;
  --gStats.valueCells;
  return v;
}

void TElementList::Clear() {
  std::vector<TValue> old;
  old.swap(items_);
  gStats.listElements -= static_cast<int64_t>(old.size());
  gStats.valueCells -= static_cast<int64_t>(old.size());
  for (const TValue& v : old) {
    try {
      Release(v);
    } catch (const ERuntimeError&) {
      // A count that was already wrong stays at -1; the other elements still go.
    }
  }
}

}  // namespace mevok
