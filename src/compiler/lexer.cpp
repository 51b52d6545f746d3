#include "lexer.h"

#include <algorithm>
#include <deque>

namespace mevok {

namespace {

// The shipped lexical tree nests a few levels deep and has no recursive rules;
// this only stops a self-referring grammar text from exhausting the host stack.
constexpr int kMaxLexDepth = 200;

// Walks of a repetition at least this long are remembered (see TLexer).
constexpr size_t kLongWalk = 16;

// Matches the lexical tree against one source text.
//
// A construct that starts like a token but never ends (an unterminated comment
// or string) makes its repetition run to the end of the source and fail; the
// next such start would run over the same bytes again, which is quadratic. A
// repetition's next step depends only on where it stands, so once a long walk
// has stopped because a step failed, every step boundary it passed is recorded
// with where that walk stopped and how many steps remained; a later walk that
// reaches one of those boundaries jumps to the stop. The result is exactly that
// of walking.
//
// Lexing never looks back, so a boundary before the place the next token is
// sought from is never reached again. Records wait until the current token is
// settled and are kept only past that place: a well-formed comment, string or
// name leaves none, and costs no table.
class TLexer {
 public:
  TLexer(const char* begin, const char* end) : begin_(begin), end_(end) {}

  // Keeps the waiting records that a walk from `next` on could reach; a record
  // of a stop itself is left out, as walking from there fails at once.
  void Settle(const char* next) {
    const auto from = static_cast<int32_t>(next - begin_);
    for (const TRecord& r : pending_) {
      if (r.offset < from || r.offset == r.stop.offset) continue;
      if (TWalks* walks = Walks(*r.node, r.depth, true)) walks->at[r.offset] = r.stop;
    }
    pending_.clear();
  }

  // Matches `node` at `p`: the position past the match, or null (nothing
  // consumed). A child is always matched as the node it is linked to.
  const char* Match(const TGrammarNode& node, const char* p, int depth) {
    ++matches_;
    if (depth > kMaxLexDepth) return nullptr;
    switch (node.kind) {
      case TGrammarNodeKind::Literal:
        for (char c : node.name) {
          if (p == end_ || *p != c) return nullptr;
          ++p;
        }
        return p;
      case TGrammarNodeKind::Range: {
        if (p == end_) return nullptr;
        auto b = static_cast<uint8_t>(*p);
        return (b >= node.low && b <= node.high) ? p + 1 : nullptr;
      }
      case TGrammarNodeKind::Alternatives:
        for (const TGrammarNode& child : node.children)
          if (!RuledOut(child.Target(), p))
            if (const char* q = Match(child.Target(), p, depth + 1)) return q;
        return nullptr;
      case TGrammarNodeKind::Sequence:
        return node.min == 1 && node.max == 1 ? Steps(node, p, depth) : Repeat(node, p, depth);
      case TGrammarNodeKind::Reference:
        break;  // resolution turns every matchable Reference into a link or a group
    }
    return nullptr;
  }

  // Nodes matched so far: the lexer's work.
  uint64_t Matches() const { return matches_; }

 private:
  struct TStop {
    int32_t offset = -1;  // where the walk from here stopped; -1 when unknown
    int32_t steps = 0;    // steps it made from here
  };
  struct TWalks {
    const TGrammarNode* node;  // the repetition
    int depth;  // the depth the node is matched at (a recursive text could vary it)
    std::vector<TStop> at;  // by source offset of a step boundary
  };
  struct TRecord {  // a boundary of a long walk, waiting for Settle
    const TGrammarNode* node;
    int depth;
    int32_t offset;
    TStop stop;
  };

  // True when `node` cannot match at `p`, as its first set shows; saves the
  // call for most of the alternatives and steps tried.
  bool RuledOut(const TGrammarNode& node, const char* p) const {
    return node.first_rules_out && (p == end_ || !node.first->Has(static_cast<uint8_t>(*p)));
  }

  // The children once, in order.
  const char* Steps(const TGrammarNode& node, const char* p, int depth) {
    for (const TGrammarNode& child : node.children) {
      if (RuledOut(child.Target(), p)) return nullptr;
      p = Match(child.Target(), p, depth + 1);
      if (!p) return nullptr;
    }
    return p;
  }

  // Greedy repetition; a finished step is never given back.
  const char* Repeat(const TGrammarNode& node, const char* p, int depth) {
    TWalks* walks = Walks(node, depth, false);
    const size_t base = boundaries_.size();
    const char* cursor = p;
    int32_t steps = 0;
    bool step_failed = false;
    const int32_t bound = RepeatBound(node);
    while (steps < bound) {
      if (walks) {
        const TStop& stop = walks->at[cursor - begin_];
        if (stop.offset >= 0 && steps + stop.steps <= bound) {
          cursor = begin_ + stop.offset;
          steps += stop.steps;
          step_failed = true;
          break;
        }
      }
      boundaries_.push_back(static_cast<int32_t>(cursor - begin_));
      const char* q = Steps(node, cursor, depth);
      if (!q) {
        step_failed = true;
        break;
      }
      cursor = q;
      ++steps;
    }
    const size_t walked = boundaries_.size() - base;
    if (step_failed && walked >= kLongWalk) {
      const int32_t stop = static_cast<int32_t>(cursor - begin_);
      for (size_t i = 0; i < walked; ++i)
        pending_.push_back({&node, depth, boundaries_[base + i], {stop, steps - static_cast<int32_t>(i)}});
    }
    boundaries_.resize(base);
    return steps < node.min ? nullptr : cursor;
  }

  // Only the few repetitions that ever walk long have walks; they are looked
  // up on every repetition, so a short list beats a hash table.
  TWalks* Walks(const TGrammarNode& node, int depth, bool create) {
    auto it = std::find_if(walks_.begin(), walks_.end(), [&](const TWalks& w) { return w.node == &node; });
    if (it == walks_.end()) {
      if (!create) return nullptr;
      walks_.push_back(TWalks{&node, depth, std::vector<TStop>(end_ - begin_ + 1)});
      it = walks_.end() - 1;
    }
    return it->depth == depth ? &*it : nullptr;
  }

  const char* begin_;
  const char* end_;
  std::deque<TWalks> walks_;  // a deque: frames keep pointers while others are added
  std::vector<int32_t> boundaries_;  // step boundaries of the walks in progress
  std::vector<TRecord> pending_;     // records of the token being sought
  uint64_t matches_ = 0;
};

}  // namespace

void TTokenList::RemoveKind(std::string_view kind) {
  std::erase_if(items_, [kind](const TToken& t) { return t.Kind() == kind; });
}

void TTokenList::Reconsume(int32_t index) {
  last_index_ = index;
  last_start_ = items_[index].Start();
  ++consumed_;
}

int32_t TTokenList::LastStartOffset() const {
  return last_start_ ? static_cast<int32_t>(last_start_ - source_start_) : 0;
}

TTokenStarts::TTokenStarts(const TGrammarNode& lex_root, int32_t token_rules, const TGrammarNode* kinds_root)
    : kinds_root_(kinds_root) {
  const int32_t rules = std::min(token_rules, lex_root.Count());
  for (int b = 0; b < 256; ++b) {
    begin_[b] = static_cast<uint32_t>(rules_.size());
    for (int32_t r = 0; r < rules; ++r) {
      const TGrammarNode& rule = lex_root.children[r];
      if (rule.first && rule.first->Has(static_cast<uint8_t>(b))) rules_.push_back(&rule);
    }
  }
  begin_[256] = static_cast<uint32_t>(rules_.size());
}

std::unique_ptr<TTokenList> LexText(const TTokenStarts& rules, const char* begin, const char* end) {
  auto list = std::make_unique<TTokenList>(begin);
  // Scripts hold fewer tokens than one per two bytes; a longer text grows the
  // list as it goes.
  list->Reserve(std::min<size_t>(static_cast<size_t>(end - begin) / 2, size_t{1} << 20));
  TLexer lexer(begin, end);
  const char* p = begin;
  while (p < end) {
    // Longest match; among equally long ones the earliest rule.
    const TGrammarNode* best = nullptr;
    const char* best_end = p;
    for (const TGrammarNode* rule : rules.At(static_cast<uint8_t>(*p))) {
      const char* q = lexer.Match(*rule, p, 0);
      if (q && q > best_end) {
        best = rule;
        best_end = q;
      }
    }
    if (best) {
      list->Append(rules.KindOf(best), p, best_end);
      p = best_end;
    } else {
      // Starts no token: skipped. A quote that starts no string is noted: the
      // rest of the would-be string must not pass for code.
      if (*p == '"' && list->UnterminatedStringOffset() < 0)
        list->SetUnterminatedStringOffset(static_cast<int32_t>(p - begin));
      ++p;
    }
    lexer.Settle(p);
  }
  list->SetLexWork(lexer.Matches());
  return list;
}

}  // namespace mevok
