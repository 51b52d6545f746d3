#include "parse_list.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "compile_error.h"
#include "lexer.h"

namespace mevok {

static_assert(alignof(TToken) > 1 && alignof(TParseList) > 3, "items keep their marks in the lowest two bits");

TParseList::~TParseList() {
  for (uint32_t i = 0; i < count_; ++i) delete items_[i].Owned();
  TListPool::Free(items_, capacity_ * sizeof(TItem));
  --gCompiler.liveParseLists;
}

static_assert(sizeof(TParseList) <= 32, "a tree holds one list per matched rule");

void TParseList::Reserve(uint32_t count) {
  if (count <= capacity_) return;
  if (count > kMaxCapacity) throw std::length_error("result list too long");
  auto* items = static_cast<TItem*>(TListPool::Allocate(count * sizeof(TItem)));
  std::copy(items_, items_ + count_, items);
  TListPool::Free(items_, capacity_ * sizeof(TItem));
  items_ = items;
  capacity_ = count;
}

// Capacity runs 2, 4, 8 and so on; after 8388608 the doubled value is cut to 16777215, the most
// that 24 bits hold.
void TParseList::Grow() {
  if (capacity_ == kMaxCapacity) throw ECompileError("result list too long");
  Reserve(capacity_ ? std::min<uint32_t>(2 * capacity_, kMaxCapacity) : 2);
}

// Out of line on purpose: the parser's recursive frames stay small.
void TParseList::Add(TToken* token) {
  if (count_ == capacity_) Grow();
  items_[count_++] = TItem::Of(token);
}

void TParseList::Add(std::unique_ptr<TParseList> list) {
  // Growing comes before release(), so if it throws, the argument still owns the list and destroys
  // it.
  if (count_ == capacity_) Grow();
  items_[count_++] = TItem::Of(list.release());
}

void TParseList::AddShared(TParseList* empty) {
  if (count_ == capacity_) Grow();
  items_[count_++] = TItem::Shared(empty);
}

// Closes the gap and keeps the order of the rest. The caller must have checked i and dealt with
// the item's ownership.
void TParseList::RemoveAt(size_t i) {
  std::copy(items_ + i + 1, items_ + count_, items_ + i);
  --count_;
}

void TParseList::Delete(size_t i) {
  if (i >= count_) return;
  delete items_[i].Owned();
  RemoveAt(i);
}

std::unique_ptr<TParseList> TParseList::Take(size_t i) {
  if (i >= count_ || !items_[i].List()) return nullptr;
  // A shared list is removed but not handed over, since its owner would then not be the only one
  // to delete it.
  if (items_[i].IsShared()) {
    RemoveAt(i);
    return nullptr;
  }
  std::unique_ptr<TParseList> taken(items_[i].List());
  RemoveAt(i);
  return taken;
}

// With 5 items in `from` and `first` 3, two items are appended here and `from` keeps 3, along with
// its whole buffer.
void TParseList::MoveItemsFrom(TParseList& from, size_t first) {
  if (&from == this || first >= from.count_) return;
  const auto moved = static_cast<uint32_t>(from.count_ - first);
  if (!items_) {  // the parser's case: a new list, one exact allocation
    if (moved > kMaxCapacity) throw std::length_error("result list too long");
    items_ = static_cast<TItem*>(TListPool::Allocate(moved * sizeof(TItem)));
    capacity_ = moved;
  } else if (count_ + moved > capacity_) {
    // Checked before the sum is passed on, which could otherwise wrap to a small count.
    if (moved > std::numeric_limits<uint32_t>::max() - count_) throw ECompileError("result list too long");
    Reserve(count_ + moved);
  }
  for (uint32_t i = 0; i < moved; ++i) items_[count_ + i] = from.items_[first + i];
  count_ += moved;
  from.count_ = static_cast<uint32_t>(first);  // ownership went along
}

const TToken* TParseList::FirstToken() const {
  for (uint32_t i = 0; i < count_; ++i) {
    if (const TToken* token = items_[i].Token()) return token;
    // A sub-list without tokens yields null, and the search goes on with the next item.
    if (const TToken* inner = items_[i].List() ? items_[i].List()->FirstToken() : nullptr) return inner;
  }
  return nullptr;
}

const TToken* TParseList::LastToken() const {
  for (uint32_t i = count_; i-- > 0;) {
    if (const TToken* token = items_[i].Token()) return token;
    if (const TToken* inner = items_[i].List() ? items_[i].List()->LastToken() : nullptr) return inner;
  }
  return nullptr;
}

std::unique_ptr<TParseList> TParseList::NewInstance() const { return std::make_unique<TParseList>(); }

}  // namespace mevok
