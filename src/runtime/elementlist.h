// TElementList: the host object behind an Array's field _x. Each element is a
// value cell owned by the list; its reference counts are the list's.
#pragma once
#include <cstdlib>
#include <new>
#include <type_traits>

#include "hostobject.h"
#include "stats.h"
#include "value.h"

namespace mevok {

class TElementList : public THostObject {
 public:
  static constexpr THostKind kKind = THostKind::ElementList;
  TElementList();
  ~TElementList() override;  // releases every element
  TElementList(const TElementList&) = delete;
  TElementList& operator=(const TElementList&) = delete;
  const char* TypeName() const override { return "TList"; }

  int Size() const { return size_; }
  TValue& At(int i) { return items_[i]; }
  bool InRange(int i) const { return i >= 0 && i < Size(); }
  // New cells hold a retained copy of v.
  void Add(const TValue& v) {
    TValue stored = Stored(v);  // a copy: growing may move the cells
    if (Front() + size_ == capacity_) Grow();
    Retain(stored);
    items_[size_++] = stored;
    CountNewCell();
  }
  void Insert(int i, const TValue& v);
  // Takes element i out; its reference moves to the caller.
  TValue Take(int i);
  // Takes out in one pass every element that take(element) answers true for,
  // which then owns its reference; the others keep their order. take must
  // not change the list.
  template <class Take>
  void TakeWhere(Take take) {
    int kept = 0;
    for (int i = 0; i < size_; ++i)
      if (take(items_[i])) {
        --gStats.listElements;
        --gStats.valueCells;
      } else {
        items_[kept++] = items_[i];
      }
    size_ = kept;
  }
  void Clear();

 private:
  static void CountNewCell() {
    ++gStats.listElements;
    ++gStats.valueCells;
  }
  // Values are plain words, so the cells grow with realloc: a large list is
  // remapped rather than copied into fresh pages.
  static_assert(std::is_trivially_copyable_v<TValue>);
  void Grow();
  // Cells freed at the front by taking elements from the first half, so that
  // taking the oldest of a long list moves few cells.
  int Front() const { return static_cast<int>(items_ - base_); }

  TValue* base_ = nullptr;  // the cells' allocation; capacity_ counts from here
  TValue* items_ = nullptr;
  int size_ = 0;
  int capacity_ = 0;
};

}  // namespace mevok
