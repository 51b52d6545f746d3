// Every rule is matched by plain recursive backtracking. Because an attempt at a
// rule depends only on the rule and the token position, the outcome of a
// top-level rule at a position is remembered once it matters for a later
// attempt: a failure, with the last token the attempt consumed (possibly inside
// a branch it abandoned), and a match whose tree backtracking discarded, with
// that tree. A later attempt at the same place takes the tree and replays the
// consumption instead of repeating the work, so trees, the order of attempts
// and the error position are those of the unmemoised parser while nested calls
// stay linear.
//
// Matched items go onto one stack; a Sequence that matches becomes a list of
// the items it left there, made with its exact size, so attempts that fail make
// no list at all. An attempt that is certain to fail without consuming (the
// next token is outside the node's first set and the node cannot match empty)
// is not made, but remembered as failed like a made one; likewise an optional
// or repeated part whose first child cannot start matches nothing at once.
// Neither shortcut is taken where the attempt could have reached the nesting
// limit.
#include "parser.h"

#include <vector>

namespace mevok {

namespace {

struct TMemo {
  enum State : uint8_t { kFailed, kMatched };
  std::unique_ptr<TParseList> parked;  // a match's discarded tree while no list owns it
  int32_t rule;       // rule_index of the rule
  int32_t next = -1;  // the memo of another rule at the same position; -1 at the end
  int32_t last = -1;  // a failure's last consumed token; -1 when it consumed none
  State state;
};

// MatchChild and MatchSequence are the only frames that recur per nesting level,
// so they stay lean (the rest is kept out of line): sanitizer builds must reach
// kMaxParseDepth on a default stack too.
class TParser {
 public:
  TParser(const TGrammarNode& root, TTokenList& tokens, const TParseLimits& limits)
      : root_(root),
        tokens_(tokens),
        limits_(limits),
        rules_(static_cast<size_t>(root.Count())),
        heads_(tokens.Count() + 1, -1) {
    memos_.reserve(tokens.Count());  // typically fewer
  }

  std::unique_ptr<TParseList> Run() {
    tokens_.SetPosition(0);
    tokens_.SetNestingTooDeep(false);
    tokens_.SetListTooLong(false);
    if (root_.children.empty()) return nullptr;
    const bool matched = MatchChild(root_.children[0]);
    if (too_deep_) {
      if (too_long_)
        tokens_.SetListTooLong(true);
      else
        tokens_.SetNestingTooDeep(true);
      return nullptr;
    }
    if (!matched || static_cast<size_t>(tokens_.Position()) < tokens_.Count()) {
      tokens_.SetFailure(furthest_, expected_);
      return nullptr;
    }
    return stack_.Take(0);
  }

 private:
  // Either pushes the child's result (a token or a list) and advances, or
  // fails and leaves the position and the stack as they were. Once the nesting
  // limit is hit every attempt fails, which unwinds the whole parse.
  [[gnu::noinline]] bool MatchChild(const TGrammarNode& child) {
    if (too_deep_) return false;
    if (child.kind == TGrammarNodeKind::Literal) return MatchToken(child);
    if (depth_ >= limits_.depth) return GiveUp();
    const TGrammarNode& node = child.Target();
    if (CannotStart(node, depth_)) return Skip(node);
    if (node.min == 0 && node.kind == TGrammarNodeKind::Sequence && FirstChildCannotStart(node) && !Memoised(node))
      return MatchNothing(node);
    bool matched = false;
    ++depth_;
    switch (node.kind) {
      case TGrammarNodeKind::Sequence:
        matched = MatchSequence(node);
        break;
      case TGrammarNodeKind::Alternatives:
        // Creates no list: the first child that matches gives its result.
        for (const TGrammarNode& alternative : node.children) {
          if (Attempt(alternative)) {
            matched = true;
            break;
          }
        }
        break;
      case TGrammarNodeKind::Literal:
        matched = MatchToken(node);
        break;
      case TGrammarNodeKind::Range:
      case TGrammarNodeKind::Reference:
        break;
    }
    --depth_;
    return matched;
  }

  // MatchChild, with a token's case settled without the call.
  bool Attempt(const TGrammarNode& child) {
    if (child.kind == TGrammarNodeKind::Literal) return !too_deep_ && MatchToken(child);
    return MatchChild(child);
  }

  [[gnu::noinline]] bool GiveUp() {
    too_deep_ = true;
    return false;
  }

  // True when an attempt at `node`, entered at `depth`, must fail without
  // consuming anything, and could not reach the nesting limit on its way.
  bool CannotStart(const TGrammarNode& node, int depth) const {
    if (!node.first_rules_out || depth + node.empty_depth >= limits_.depth) return false;
    const TGrammarNode* next = tokens_.NextRule();
    if (!next) return true;
    const int32_t kind = next->rule_index;
    return kind >= 0 && kind < 256 && !node.first->Has(static_cast<uint8_t>(kind));
  }

  // The same for the first child of a Sequence about to be entered.
  bool FirstChildCannotStart(const TGrammarNode& node) const {
    if (node.children.empty()) return false;
    const TGrammarNode& first = node.children[0];
    if (first.kind == TGrammarNodeKind::Literal) return tokens_.NextRule() != &first.Target();
    return CannotStart(first.Target(), depth_ + 1);
  }

  // Notes that the grammar would take a token of these kinds at the position:
  // a syntax error is reported at the furthest such position, with what was
  // expected there.
  [[gnu::noinline]] void Expect(const TFirst* kinds, int32_t kind) {
    const int32_t at = tokens_.Position();
    if (at < furthest_) return;
    if (at > furthest_) {
      furthest_ = at;
      expected_ = TFirst();
    }
    if (kinds) expected_.Union(*kinds);
    if (kind >= 0 && kind < 256) expected_.Add(static_cast<uint8_t>(kind));
  }

  // The outcome of an attempt not made: failed, with nothing consumed.
  [[gnu::noinline]] bool Skip(const TGrammarNode& node) {
    if (tokens_.Position() >= furthest_) Expect(node.first.get(), -1);
    if (Memoised(node) && FindMemo(node, tokens_.Position()) < 0) AddMemo(node, tokens_.Position(), TMemo::kFailed);
    return false;
  }

  // An optional or repeated part whose first child cannot start here: it
  // matches nothing, as its attempt would.
  [[gnu::noinline]] bool MatchNothing(const TGrammarNode& node) {
    const TGrammarNode& first = node.children[0];
    if (first.kind != TGrammarNodeKind::Literal)
      Skip(first.Target());
    else
      Expect(nullptr, first.Target().rule_index);
    PushList(node, tokens_.Position(), -1, stack_.Count());
    return true;
  }

  // A grammar Literal consumes one token of the lexical rule it is linked to.
  bool MatchToken(const TGrammarNode& literal) {
    TToken* token = tokens_.Match(&literal.Target());
    if (!token) {
      if (tokens_.Position() >= furthest_) Expect(nullptr, literal.Target().rule_index);
      return false;
    }
    stack_.Add(token);
    return true;
  }

  [[gnu::noinline]] bool MatchSequence(const TGrammarNode& node) {
    const int32_t start = tokens_.Position();
    const bool memoised = Memoised(node);
    if (memoised) {
      const int32_t memo = FindMemo(node, start);
      if (memo >= 0 && (memos_[memo].state == TMemo::kFailed || memos_[memo].parked)) return Recall(memo);
    }
    // Never tried, or matched with its tree in use: (re)compute.
    const uint64_t consumed = tokens_.ConsumedCount();
    const size_t base = stack_.Count();
    int32_t reps = 0;
    const int32_t bound = RepeatBound(node);
    while (reps < bound) {
      const size_t items = stack_.Count();
      const int32_t position = tokens_.Position();
      bool ok = true;
      for (const TGrammarNode& child : node.children) {
        if (!Attempt(child)) {
          ok = false;
          break;
        }
      }
      if (!ok) {
        tokens_.SetPosition(position);
        DropFrom(stack_, items);
        break;
      }
      if (++reps > limits_.repetitions) {
        too_long_ = true;
        return GiveUp();
      }
    }
    const int32_t last = tokens_.ConsumedCount() > consumed ? tokens_.LastIndex() : -1;
    if (reps >= node.min) {
      PushList(node, start, last, base);
      return true;
    }
    if (memoised) AddMemo(node, start, TMemo::kFailed).last = last;
    tokens_.SetPosition(start);
    DropFrom(stack_, base);
    return false;
  }

  // Replaces the stack's items from `base` on by the list they make.
  [[gnu::noinline]] void PushList(const TGrammarNode& node, int32_t start, int32_t last, size_t base) {
    // An empty optional or repeated part is its node's (empty) prototype: half
    // the lists of a tree are such parts. Rules keep lists of their own, which
    // the memos park by their origin.
    if (base == stack_.Count() && node.prototype && !Memoised(node)) {
      stack_.AddShared(node.prototype.get());
      return;
    }
    std::unique_ptr<TParseList> list =
        node.prototype ? node.prototype->NewInstance() : std::make_unique<TParseList>();
    list->SetOrigin(Memoised(node) ? node.rule_index : -1, start, last);
    list->MoveItemsFrom(stack_, base);
    stack_.Add(std::move(list));
  }

  // Repeats a finished attempt: its outcome, its end and its last consumption.
  [[gnu::noinline]] bool Recall(int32_t memo) {
    TMemo& m = memos_[memo];
    int32_t last = m.last;
    if (m.state == TMemo::kMatched) {
      TParseList* tree = m.parked.get();
      last = tree->LastConsumed();
      const TToken* final_token = tree->LastToken();
      tokens_.SetPosition(final_token ? tokens_.IndexOf(final_token) + 1 : tree->StartIndex());
      stack_.Add(std::move(m.parked));
    }
    if (last >= 0) tokens_.Reconsume(last);
    return m.state == TMemo::kMatched;
  }

  bool Memoised(const TGrammarNode& node) const {
    return node.kind == TGrammarNodeKind::Sequence && node.rule_index >= 0 &&
           static_cast<size_t>(node.rule_index) < rules_ && &root_.children[node.rule_index] == &node;
  }

  // The memo of a rule at a position, or -1. A position's memos are chained:
  // only a few rules are remembered at any one position.
  int32_t FindMemo(const TGrammarNode& node, int32_t position) const {
    for (int32_t i = heads_[static_cast<size_t>(position)]; i >= 0; i = memos_[i].next)
      if (memos_[i].rule == node.rule_index) return i;
    return -1;
  }

  [[gnu::noinline]] TMemo& AddMemo(const TGrammarNode& node, int32_t position, TMemo::State state) {
    int32_t& head = heads_[static_cast<size_t>(position)];
    memos_.push_back(TMemo{nullptr, node.rule_index, head, -1, state});
    head = static_cast<int32_t>(memos_.size() - 1);
    return memos_.back();
  }

  // Removes the items from index n on; lists among them are kept for reuse.
  [[gnu::noinline]] void DropFrom(TParseList& list, size_t n) {
    while (list.Count() > n) {
      const size_t i = list.Count() - 1;
      if (list.Token(i)) list.Delete(i);
      else Discard(list.Take(i));
    }
  }

  // A list that backtracking gave up: parked under its rule and start when that
  // slot is free, otherwise destroyed after parking what it holds.
  void Discard(std::unique_ptr<TParseList> list) {
    if (!list) return;  // a shared empty list
    const int32_t index = list->RuleIndex();
    const TGrammarNode* rule = index >= 0 && static_cast<size_t>(index) < rules_ ? &root_.children[index] : nullptr;
    if (rule && Memoised(*rule)) {
      const int32_t memo = FindMemo(*rule, list->StartIndex());
      if (memo < 0) {
        AddMemo(*rule, list->StartIndex(), TMemo::kMatched).parked = std::move(list);
        return;
      }
      if (memos_[memo].state == TMemo::kMatched && !memos_[memo].parked) {
        memos_[memo].parked = std::move(list);
        return;
      }
    }
    DropFrom(*list, 0);
  }

  const TGrammarNode& root_;
  TTokenList& tokens_;
  const TParseLimits limits_;
  const size_t rules_;
  std::vector<int32_t> heads_;  // first memo per position, -1 for none
  std::vector<TMemo> memos_;
  TParseList stack_;  // items of the matches in progress, innermost last
  int depth_ = 0;
  bool too_deep_ = false;  // a limit was hit: every attempt fails from then on
  bool too_long_ = false;  // the limit was the length of a list, not the depth
  int32_t furthest_ = 0;  // see Expect
  TFirst expected_;
};

}  // namespace

std::unique_ptr<TParseList> ParseTokens(const TGrammarNode& grammar_root, TTokenList& tokens,
                                        const TParseLimits& limits) {
  return TParser(grammar_root, tokens, limits).Run();
}

}  // namespace mevok
