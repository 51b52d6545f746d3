// Parse results: every grammar Sequence that takes part in a match produces one
// list; its items, in match order, are tokens (owned by the token list) and
// sub-lists (owned by this list). The syntax-tree classes read them by position.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "compiler_state.h"
#include "list_pool.h"

namespace mevok {

class TToken;
class TContext;
class TSyntaxNodeBase;
struct TGrammarNode;

class TParseList {
 public:
  TParseList() { ++gCompiler.liveParseLists; }
  virtual ~TParseList();
  TParseList(const TParseList&) = delete;
  TParseList& operator=(const TParseList&) = delete;

  // Lists and their items live in the list pool.
  static void* operator new(std::size_t bytes) { return TListPool::Allocate(bytes); }
  static void operator delete(void* list, std::size_t bytes) { TListPool::Free(list, bytes); }

  size_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }
  // Item i as a sub-list or as a token; null when it is the other kind or absent.
  TParseList* List(size_t i) const { return i < count_ ? items_[i].List() : nullptr; }
  TToken* Token(size_t i) const { return i < count_ ? items_[i].Token() : nullptr; }
  // Item i as a list of class T; null when it is absent or of another class.
  template <class T>
  T* ListAs(size_t i) const;
  // This list as a syntax-tree node; null for a plain result list.
  virtual TSyntaxNodeBase* AsSyntaxNode() { return nullptr; }

  void Add(TToken* token);
  void Add(std::unique_ptr<TParseList> list);
  // Adds an empty list that this list does not own: many items of a tree are
  // empty optional or repeated parts, which all stand for one unchanging list
  // (their grammar node's prototype). Take gives nullptr for it.
  void AddShared(TParseList* empty);
  // Removes item i, destroying it when it is a sub-list.
  void Delete(size_t i);
  // Removes item i and hands it over; null (and nothing removed) for a token.
  std::unique_ptr<TParseList> Take(size_t i);
  // Appends the items of `from` from index `first` on, removing them there.
  void MoveItemsFrom(TParseList& from, size_t first);

  // The first token of the match, searching sub-lists depth first; null when
  // the list matched nothing.
  const TToken* FirstToken() const;
  // The same for the last token of the match.
  const TToken* LastToken() const;

  // A fresh, empty list of the same class: parsing instantiates the class of a
  // grammar node's prototype this way.
  virtual std::unique_ptr<TParseList> NewInstance() const;
  virtual const char* ClassName() const { return "TResultList"; }

  // Where the parser made this list: the top-level grammar rule (its index
  // among the root's rules, -1 for another node; rules past the 254th are not
  // recorded), the index of the first token it was matched at, and the index
  // of the last token its attempt consumed (-1 for none), which can lie past
  // the match's end when the attempt gave back a branch it had tried.
  int32_t RuleIndex() const { return rule_index_ == kNoRule ? -1 : static_cast<int32_t>(rule_index_); }
  int32_t StartIndex() const { return start_index_; }
  int32_t LastConsumed() const { return last_consumed_; }
  void SetOrigin(int32_t rule_index, int32_t start_index, int32_t last_consumed = -1) {
    rule_index_ = rule_index >= 0 && rule_index < static_cast<int32_t>(kNoRule) ? static_cast<uint32_t>(rule_index) : kNoRule;
    start_index_ = start_index;
    last_consumed_ = last_consumed;
  }

  // Live result lists in the process (the statistics line's " resgar=").
  static int32_t LiveCount() { return gCompiler.liveParseLists; }

 private:
  // A token or an owned sub-list in one word: a list is marked in the lowest
  // bit, which the alignment of both kinds leaves free. A tree holds about as
  // many items as lists, so their size counts; and the parser's moves of items
  // are plain copies of memory.
  class TItem {
   public:
    static TItem Of(TToken* token) { return TItem(reinterpret_cast<uintptr_t>(token)); }
    static TItem Of(TParseList* list) { return TItem(reinterpret_cast<uintptr_t>(list) | kListBit); }
    static TItem Shared(TParseList* list) { return TItem(reinterpret_cast<uintptr_t>(list) | kListBit | kSharedBit); }
    TToken* Token() const { return bits_ & kListBit ? nullptr : reinterpret_cast<TToken*>(bits_); }
    TParseList* List() const {
      return bits_ & kListBit ? reinterpret_cast<TParseList*>(bits_ & ~(kListBit | kSharedBit)) : nullptr;
    }
    // The list this item owns, or nullptr (a token, or a shared list).
    TParseList* Owned() const { return (bits_ & (kListBit | kSharedBit)) == kListBit ? List() : nullptr; }
    bool IsShared() const { return bits_ & kSharedBit; }

   private:
    static constexpr uintptr_t kListBit = 1;
    static constexpr uintptr_t kSharedBit = 2;
    explicit TItem(uintptr_t bits) : bits_(bits) {}
    uintptr_t bits_;
  };

  // Makes room for `count` items; Grow for one more.
  void Reserve(uint32_t count);
  void Grow();
  void RemoveAt(size_t i);

  // The items, in the list pool. The parser makes a list with its final
  // items, so most lists allocate them once and exactly.
  TItem* items_ = nullptr;
  uint32_t count_ = 0;
  // A tree holds a list per matched rule: 32 bytes each, so capacity and rule
  // share a word.
  static constexpr uint32_t kNoRule = 255;
  static constexpr uint32_t kMaxCapacity = (1u << 24) - 1;
  uint32_t capacity_ : 24 = 0;
  uint32_t rule_index_ : 8 = kNoRule;
  int32_t start_index_ = -1;
  int32_t last_consumed_ = -1;
};

// Base of the syntax-tree classes; comments are plain TSyntaxNodeBase nodes.
class TSyntaxNodeBase : public TParseList {
 public:
  std::unique_ptr<TParseList> NewInstance() const override { return std::make_unique<TSyntaxNodeBase>(); }
  const char* ClassName() const override { return "TResList"; }
  // Checks the node and writes its code; the base does nothing.
  virtual int32_t Compile(TContext& ) { return 0; }
  TSyntaxNodeBase* AsSyntaxNode() override { return this; }
};

// `list` as a T, or null. The compiler reads the tree through this test, so it
// avoids walking the class hierarchy as dynamic_cast does: the syntax-tree
// classes are final, which makes the exact type the whole answer.
template <class T>
T* ListCast(TParseList* list) {
  if (!list) return nullptr;
  if constexpr (std::is_same_v<T, TSyntaxNodeBase>)
    return list->AsSyntaxNode();
  else if constexpr (std::is_final_v<T>)
    return typeid(*list) == typeid(T) ? static_cast<T*>(list) : nullptr;
  else
    return dynamic_cast<T*>(list);
}

template <class T>
T* TParseList::ListAs(size_t i) const {
  return ListCast<T>(List(i));
}

}  // namespace mevok
