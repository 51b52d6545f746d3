// Parse results: every grammar Sequence that takes part in a match produces one
// list; its items, in match order, are tokens (owned by the token list) and
// sub-lists (owned by this list). The syntax-tree classes read them by position.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "list_pool.h"

namespace mevok {

class TLexElem;
class TContext;
struct TYupNode;

class TResultList {
 public:
  TResultList() { ++live_; }
  virtual ~TResultList() { --live_; }
  TResultList(const TResultList&) = delete;
  TResultList& operator=(const TResultList&) = delete;

  // Lists and their items live in the list pool.
  static void* operator new(std::size_t bytes) { return ListPoolAllocate(bytes); }
  static void operator delete(void* list, std::size_t bytes) { ListPoolFree(list, bytes); }

  size_t Count() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  // Item i as a sub-list or as a token; null when it is the other kind or absent.
  TResultList* List(size_t i) const;
  TLexElem* Token(size_t i) const;
  template <class T>
  T* ListAs(size_t i) const { return dynamic_cast<T*>(List(i)); }

  void Add(TLexElem* token);
  void Add(std::unique_ptr<TResultList> list);
  // Removes item i, destroying it when it is a sub-list.
  void Delete(size_t i);
  // Removes item i and hands it over; null (and nothing removed) for a token.
  std::unique_ptr<TResultList> Take(size_t i);

  // The first token of the match, searching sub-lists depth first; null when
  // the list matched nothing.
  const TLexElem* FirstToken() const;

  // A fresh, empty list of the same class: parsing instantiates the class of a
  // grammar node's prototype this way.
  virtual std::unique_ptr<TResultList> NewInstance() const;
  virtual const char* ClassName() const { return "TResultList"; }

  // Where the parser made this list: the grammar node and the index of the first
  // token it was matched at.
  const TYupNode* Rule() const { return rule_; }
  int32_t StartIndex() const { return start_index_; }
  void SetOrigin(const TYupNode* rule, int32_t start_index) {
    rule_ = rule;
    start_index_ = start_index;
  }

  // Live result lists in the process (the statistics line's " resgar=").
  static int32_t LiveCount() { return live_; }

 private:
  using TItem = std::variant<TLexElem*, std::unique_ptr<TResultList>>;

  // Makes room for one more item; the first room is that of one match of the
  // list's rule, so most lists allocate their items once.
  void Grow();

  static inline int32_t live_ = 0;
  std::vector<TItem, TListPoolAllocator<TItem>> items_;
  const TYupNode* rule_ = nullptr;
  int32_t start_index_ = -1;
};

// Base of the syntax-tree classes; comments are plain TResList nodes.
class TResList : public TResultList {
 public:
  std::unique_ptr<TResultList> NewInstance() const override { return std::make_unique<TResList>(); }
  const char* ClassName() const override { return "TResList"; }
  // Checks the node and writes its code; the base does nothing.
  virtual int32_t Compile(TContext& /*context*/) { return 0; }
};

}  // namespace mevok
