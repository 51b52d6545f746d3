/*
 * Keeps value cells in one block whose used run may start past the block's beginning. Taking from
 * the first half advances that start, and Grow reclaims the gap when the list fills at most half
 * the block, otherwise enlarging it. The list owns a reference per cell, and the runtime's counts
 * follow its size.
 */
#include "elementlist.h"

#include <cstring>

#include "errors.h"

namespace mevok {

TElementList::TElementList() : THostObject(kKind) {}

TElementList::~TElementList() { Clear(); }

void TElementList::Grow() {
  int front = Front();
  if (front > 0 && 2 * size_ <= capacity_) {
    // Half empty: slide the cells back to the start instead of growing.
    std::memmove(base_, items_, static_cast<std::size_t>(size_) * sizeof(TValue));
    items_ = base_;
    return;
  }
  int capacity = capacity_ < 8 ? 8 : capacity_ * 2;
  void* grown = std::realloc(base_, static_cast<std::size_t>(capacity) * sizeof(TValue));
  if (!grown) throw std::bad_alloc();
  base_ = static_cast<TValue*>(grown);
  items_ = base_ + front;
  capacity_ = capacity;
}

void TElementList::Insert(int i, const TValue& value) {
  if (i == size_) {
    Add(value);
    return;
  }
  // Copied first, because value may be a cell of this list, which Grow or the shift below can
  // move.
  TValue v = Stored(value);
  if (Front() + size_ == capacity_) Grow();
  Retain(v);
  std::memmove(items_ + i + 1, items_ + i, static_cast<std::size_t>(size_ - i) * sizeof(TValue));
  items_[i] = v;
  ++size_;
  CountNewCell();
  clean_ = {};
}

TValue TElementList::Take(int i) {
  TValue v = items_[i];
  // The shorter side moves: of 10 cells, taking number 2 shifts two up, taking number 7 shifts two
  // down.
  if (i < size_ / 2) {
    std::memmove(items_ + 1, items_, static_cast<std::size_t>(i) * sizeof(TValue));
    ++items_;
  } else {
    std::memmove(items_ + i, items_ + i + 1, static_cast<std::size_t>(size_ - i - 1) * sizeof(TValue));
  }
  --size_;
  --gRuntime.stats.listElements;
  --gRuntime.stats.valueCells;
  return v;
}

void TElementList::Clear() {
  // Emptied before anything is released: a release never meets a half-cleared list.
  TValue* old = items_;
  TValue* oldBase = base_;
  int count = size_;
  base_ = items_ = nullptr;
  size_ = capacity_ = 0;
  gRuntime.stats.listElements -= count;
  gRuntime.stats.valueCells -= count;
  for (int i = 0; i < count; ++i) ReleaseQuietly(old[i]);
  // Freed through the block's start, since Take may have advanced items_ past it.
  std::free(oldBase);
}

}  // namespace mevok
