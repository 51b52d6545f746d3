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
  const TValue& At(int i) const { return items_[i]; }
  // Element i, to be replaced.
  TValue& Cell(int i) {
    clean_ = {};
    return items_[i];
  }
  bool InRange(int i) const { return i >= 0 && i < Size(); }
  // New cells hold a retained copy of v.
  void Add(const TValue& v) {
    TValue stored = Stored(v);  // a copy: growing may move the cells
    if (Front() + size_ == capacity_) Grow();
    Retain(stored);
    items_[size_++] = stored;
    CountNewCell();
    clean_ = {};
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
        --gRuntime.stats.listElements;
        --gRuntime.stats.valueCells;
      } else {
        items_[kept++] = items_[i];
      }
    size_ = kept;
  }
  void Clear();

  // A drop pass's note that no element needed dropping at a drop epoch
  // (gRuntime.interpreter.dropEpoch); an element added or replaced forgets it.
  enum class TDropTest : uint8_t { None, Halted, Dead };
  bool IsClean(TDropTest test, uint64_t epoch) const { return clean_.test == test && clean_.epoch == epoch; }
  void MarkClean(TDropTest test, uint64_t epoch) { clean_ = {epoch, test}; }

 private:
  struct TCleanMark {
    uint64_t epoch = 0;
    TDropTest test = TDropTest::None;
  };
  TCleanMark clean_;
  static void CountNewCell() {
    ++gRuntime.stats.listElements;
    ++gRuntime.stats.valueCells;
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
