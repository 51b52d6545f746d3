// Every rule is matched by plain recursive backtracking. Because an attempt at a
// rule depends only on the rule and the token position, each top-level rule's
// outcome at a position is remembered: whether it matched, where it ended, the
// last token the attempt consumed (possibly inside a branch it abandoned), and,
// when a match gets discarded by backtracking, the discarded tree itself. A later
// attempt at the same place takes the tree and replays the consumption instead
// of repeating the work, so trees, the order of attempts and the error position
// are those of the unmemoised parser while nested calls stay linear.
#include "parser.h"

#include <vector>

namespace mevok {

namespace {

struct TMemo {
  enum State : uint8_t { kPending, kFailed, kMatched };
  State state = kPending;  // pending while the first attempt is still running
  int32_t end = 0;   // position after the match
  int32_t last = -1;  // last token the attempt consumed; -1 when it consumed none
  std::unique_ptr<TResultList> parked;  // the match's tree while no list owns it
};

// MatchChild and MatchSequence are the only frames that recur per nesting level,
// so they stay lean (the rest is kept out of line): sanitizer builds must reach
// kMaxParseDepth on a default stack too.
class TParser {
 public:
  TParser(const TYupNode& root, TLexList& tokens)
      : root_(root),
        tokens_(tokens),
        rules_(static_cast<size_t>(root.Count())),
        slots_(rules_ * (tokens.Count() + 1), -1) {}

  std::unique_ptr<TResultList> Run() {
    tokens_.SetPosition(0);
    tokens_.SetNestingTooDeep(false);
    if (root_.children.empty()) return nullptr;
    TResultList holder;
    const bool matched = MatchChild(root_.children[0], holder);
    if (too_deep_) {
      tokens_.SetNestingTooDeep(true);
      return nullptr;
    }
    if (!matched || static_cast<size_t>(tokens_.Position()) < tokens_.Count()) return nullptr;
    return holder.Take(0);
  }

 private:
  // Either appends the child's result (a token or a list) to `into` and
  // advances, or fails and leaves the position where it was. Once the nesting
  // limit is hit every attempt fails, which unwinds the whole parse.
  [[gnu::noinline]] bool MatchChild(const TYupNode& child, TResultList& into) {
    if (too_deep_) return false;
    if (child.kind == TYupKind::Literal) return MatchToken(child, into);
    if (depth_ >= kMaxParseDepth) return GiveUp();
    const TYupNode& node = child.Target();
    bool matched = false;
    ++depth_;
    switch (node.kind) {
      case TYupKind::Sequence:
        matched = MatchSequence(node, into);
        break;
      case TYupKind::Alternatives:
        // Creates no list: the first child that matches gives its result.
        for (const TYupNode& alternative : node.children) {
          if (MatchChild(alternative, into)) {
            matched = true;
            break;
          }
        }
        break;
      case TYupKind::Literal:
        matched = MatchToken(node, into);
        break;
      case TYupKind::Range:
      case TYupKind::Reference:
        break;
    }
    --depth_;
    return matched;
  }

  [[gnu::noinline]] bool GiveUp() {
    too_deep_ = true;
    return false;
  }

  // A grammar Literal consumes one token of the lexical rule it is linked to.
  bool MatchToken(const TYupNode& literal, TResultList& into) {
    TLexElem* token = tokens_.Match(&literal.Target());
    if (!token) return false;
    into.Add(token);
    return true;
  }

  [[gnu::noinline]] bool MatchSequence(const TYupNode& node, TResultList& into) {
    const int32_t start = tokens_.Position();
    const int32_t memo = Memoised(node) ? MemoIndex(node, start) : -1;
    if (memo >= 0 && memos_[memo].state == TMemo::kFailed) return Recall(memo, into);
    if (memo >= 0 && memos_[memo].parked) return Recall(memo, into);
    // Unknown, or matched with its tree in use: (re)compute.
    const uint64_t consumed = tokens_.ConsumedCount();
    TResultList* list = NewList(node, start);  // owned here until handed to `into`
    int32_t reps = 0;
    while (reps < node.max) {
      const size_t items = list->Count();
      const int32_t position = tokens_.Position();
      bool ok = true;
      for (const TYupNode& child : node.children) {
        if (!MatchChild(child, *list)) {
          ok = false;
          break;
        }
      }
      if (!ok) {
        tokens_.SetPosition(position);
        DropFrom(*list, items);
        break;
      }
      ++reps;
    }
    const bool matched = reps >= node.min;
    if (memo >= 0) Remember(memo, matched, consumed);
    if (!matched) tokens_.SetPosition(start);
    Settle(list, matched, into);
    return matched;
  }

  // A finished list goes to `into`; a failed one is emptied and destroyed.
  [[gnu::noinline]] void Settle(TResultList* list, bool matched, TResultList& into) {
    std::unique_ptr<TResultList> owned(list);
    if (matched) into.Add(std::move(owned));
    else DropFrom(*owned, 0);
  }

  [[gnu::noinline]] TResultList* NewList(const TYupNode& node, int32_t start) {
    std::unique_ptr<TResultList> list =
        node.prototype ? node.prototype->NewInstance() : std::make_unique<TResultList>();
    list->SetOrigin(&node, start);
    return list.release();
  }

  // Repeats a finished attempt: its outcome, its end and its last consumption.
  [[gnu::noinline]] bool Recall(int32_t memo, TResultList& into) {
    TMemo& m = memos_[memo];
    const bool matched = m.state == TMemo::kMatched;
    if (matched) {
      into.Add(std::move(m.parked));
      tokens_.SetPosition(m.end);
    }
    if (m.last >= 0) tokens_.Reconsume(m.last);
    return matched;
  }

  [[gnu::noinline]] void Remember(int32_t memo, bool matched, uint64_t consumed_before) {
    TMemo& m = memos_[memo];
    m.state = matched ? TMemo::kMatched : TMemo::kFailed;
    m.end = tokens_.Position();
    m.last = tokens_.ConsumedCount() > consumed_before ? tokens_.LastIndex() : -1;
  }

  bool Memoised(const TYupNode& node) const {
    return node.kind == TYupKind::Sequence && node.rule_index >= 0 &&
           static_cast<size_t>(node.rule_index) < rules_ && &root_.children[node.rule_index] == &node;
  }

  // The memo of a rule at a position; created (pending) on first use when asked.
  [[gnu::noinline]] int32_t MemoIndex(const TYupNode& node, int32_t position, bool create = true) {
    int32_t& slot = slots_[static_cast<size_t>(position) * rules_ + static_cast<size_t>(node.rule_index)];
    if (slot < 0 && create) {
      slot = static_cast<int32_t>(memos_.size());
      memos_.emplace_back();
    }
    return slot;
  }

  // Removes the items from index n on; lists among them are kept for reuse.
  [[gnu::noinline]] void DropFrom(TResultList& list, size_t n) {
    while (list.Count() > n) {
      const size_t i = list.Count() - 1;
      if (list.Token(i)) list.Delete(i);
      else Discard(list.Take(i));
    }
  }

  // A list that backtracking gave up: parked under its rule and start when that
  // slot is free, otherwise destroyed after parking what it holds.
  void Discard(std::unique_ptr<TResultList> list) {
    const TYupNode* rule = list->Rule();
    if (rule && Memoised(*rule)) {
      const int32_t memo = MemoIndex(*rule, list->StartIndex(), false);
      if (memo >= 0 && memos_[memo].state == TMemo::kMatched && !memos_[memo].parked) {
        memos_[memo].parked = std::move(list);
        return;
      }
    }
    DropFrom(*list, 0);
  }

  const TYupNode& root_;
  TLexList& tokens_;
  const size_t rules_;
  std::vector<int32_t> slots_;  // memo index per (position, rule), -1 when never tried
  std::vector<TMemo> memos_;
  int depth_ = 0;
  bool too_deep_ = false;
};

}  // namespace

std::unique_ptr<TResultList> ParseTokens(const TYupNode& grammar_root, TLexList& tokens) {
  return TParser(grammar_root, tokens).Run();
}

}  // namespace mevok
