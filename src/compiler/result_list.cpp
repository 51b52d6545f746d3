/*
 * Stores and hands out the items of one parse match, each either a borrowed token or an owned
 * sub-list. Lookups check both the index and the kind of item, so callers can probe a position
 * without knowing what was matched there.
 */
#include "result_list.h"

#include <algorithm>

#include "yup_node.h"

namespace mevok {

TResultList* TResultList::List(size_t i) const {
  if (i >= items_.size()) return nullptr;
  auto* list = std::get_if<std::unique_ptr<TResultList>>(&items_[i]);
  return list ? list->get() : nullptr;
}

TLexElem* TResultList::Token(size_t i) const {
  if (i >= items_.size()) return nullptr;
  auto* token = std::get_if<TLexElem*>(&items_[i]);
  return token ? *token : nullptr;
}

void TResultList::Grow() {
  if (items_.size() < items_.capacity()) return;
  // With a rule of 3 children the capacity goes 3, 6, 12; a list without a rule starts at 1.
  const size_t one_match = rule_ ? std::max<size_t>(rule_->children.size(), 1) : 1;
  items_.reserve(items_.empty() ? one_match : 2 * items_.size());
}

// Out of line on purpose: the parser's recursive frames stay small.
void TResultList::Add(TLexElem* token) {
  Grow();
  items_.emplace_back(token);
}

void TResultList::Add(std::unique_ptr<TResultList> list) {
  Grow();
  items_.emplace_back(std::move(list));
}

void TResultList::Delete(size_t i) {
  if (i < items_.size()) items_.erase(items_.begin() + static_cast<ptrdiff_t>(i));
}

std::unique_ptr<TResultList> TResultList::Take(size_t i) {
  if (i >= items_.size()) return nullptr;
  auto* list = std::get_if<std::unique_ptr<TResultList>>(&items_[i]);
  if (!list) return nullptr;
  // Ownership moves out before the erase, which would otherwise destroy the sub-list along with
  // its item.
  std::unique_ptr<TResultList> taken = std::move(*list);
  items_.erase(items_.begin() + static_cast<ptrdiff_t>(i));
  return taken;
}

const TLexElem* TResultList::FirstToken() const {
  for (const auto& item : items_) {
    if (auto* token = std::get_if<TLexElem*>(&item)) return *token;
    // A sub-list without tokens gives null, and the search goes on with the next item.
    if (const TLexElem* inner = std::get<std::unique_ptr<TResultList>>(item)->FirstToken()) return inner;
  }
  return nullptr;
}

std::unique_ptr<TResultList> TResultList::NewInstance() const { return std::make_unique<TResultList>(); }

}  // namespace mevok
