// TElementList: the host object behind an Array's field _x. Each element is a
// value cell owned by the list; its reference counts are the list's.
#pragma once
#include <vector>

#include "hostobject.h"
#include "value.h"

namespace mevok {

class TElementList : public THostObject {
 public:
  static constexpr THostKind kKind = THostKind::ElementList;
  TElementList();
  ~TElementList() override;  // releases every element
  const char* TypeName() const override { return "TList"; }

  int Size() const { return static_cast<int>(items_.size()); }
  TValue& At(int i) { return items_[i]; }
  bool InRange(int i) const { return i >= 0 && i < Size(); }
  // New cells hold a retained copy of v.
  void Add(const TValue& v);
  void Insert(int i, const TValue& v);
  // Takes element i out; its reference moves to the caller.
  TValue Take(int i);
  void Clear();

 private:
  std::vector<TValue> items_;
};

}  // namespace mevok
