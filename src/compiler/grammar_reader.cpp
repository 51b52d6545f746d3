#include "grammar_reader.h"

#include <algorithm>
#include <cctype>

#include "compiler_message.h"
#include "runtime/msg.h"
#include "runtime/sjis.h"

namespace mevok {

namespace {

std::string BugPrefix() { return Msg(Sjis("バグ発生:")); }

size_t DepthOf(const std::string& line) {
  size_t depth = 0;
  while (depth < line.size() && line[depth] == ' ') ++depth;
  return depth;
}

// A "$hh" line as one integer, as the notation reads it.
uint32_t HexValue(const std::string& text) {
  const bool valid = text.size() >= 2 && text.size() <= 9 && text[0] == '$' &&
                     std::all_of(text.begin() + 1, text.end(),
                                 [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
  if (!valid) throw EGrammarError("'" + text + "'" + Msg(" is not a valid integer value"));
  return static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16));
}

class TTreeReader {
 public:
  TTreeReader(const std::vector<std::string>& lines, const TGrammarNode* lex_root, const TNodeFactory* on_create)
      : lines_(lines), lex_root_(lex_root), on_create_(on_create) {}

  void Read(TGrammarNode& node) {
    const std::string& line = Line(cursor_);
    if (!line.empty() && line.back() == ' ') ShowCompilerMessage(Msg("Wanring: extra space in ") + line);
    const size_t depth = DepthOf(line);
    const std::string text = line.substr(depth);

    node.kind = TGrammarNodeKind::Sequence;
    node.link = &node;
    if (Lexical()) node.first = std::make_unique<TFirst>();
    Classify(node, text, depth);

    if (!Lexical()) {
      if (node.kind == TGrammarNodeKind::Literal) LinkToLexicalRule(node);
      if (!*on_create_) throw EGrammarError(Msg("No onCreateList Assigned"));
      TSyntaxNodeGetter getter{node.name, nullptr};
      (*on_create_)(&getter);
      node.prototype = std::move(getter.result);
    }

    ++cursor_;
    size_t count = 0;
    for (size_t i = cursor_;; ++i) {
      size_t d = DepthOf(Line(i));
      if (d <= depth) break;
      if (d == depth + 1) ++count;
    }
    node.children = std::vector<TGrammarNode>(count);
    for (TGrammarNode& child : node.children) Read(child);
  }

 private:
  bool Lexical() const { return lex_root_ == nullptr; }

  // Lines past the end read as empty: depth 0, so they end every node.
  const std::string& Line(size_t i) const {
    static const std::string empty;
    return i < lines_.size() ? lines_[i] : empty;
  }

  void Classify(TGrammarNode& node, const std::string& text, size_t depth) {
    const char c = text.empty() ? '\0' : text[0];
    if (c == '\'') {
      node.kind = TGrammarNodeKind::Literal;
      node.name = text.substr(1);
      if (Lexical() && !node.name.empty()) node.first->Add(static_cast<uint8_t>(node.name[0]));
    } else if (c == '$' && Lexical()) {
      node.kind = TGrammarNodeKind::Literal;
      const auto byte = static_cast<uint8_t>(HexValue(text));
      node.name = std::string(1, static_cast<char>(byte));
      node.first->Add(byte);
    } else if (c == '-' && Lexical()) {
      node.kind = TGrammarNodeKind::Range;
      node.name = text.substr(1);
      node.low = RangeBound(cursor_ + 1, depth);
      node.high = RangeBound(cursor_ + 2, depth);
      for (int b = node.low; b <= node.high; ++b) node.first->Add(static_cast<uint8_t>(b));
    } else if (c == '[') {
      const bool optional = text.size() >= 2 && text[1] == ']';
      node.min = optional ? 0 : 1;
      node.max = optional ? 1 : kUnboundedRepeat;
      node.name = text.size() > 2 ? text.substr(2) : "";
      if (Lexical() && optional) node.first->AddAll();  // can match nothing
    } else if (c == '{') {
      node.min = 0;
      node.max = kUnboundedRepeat;
      node.name = text.size() > 2 ? text.substr(2) : "";
      if (Lexical()) node.first->AddAll();
    } else if (c == '|') {
      node.kind = TGrammarNodeKind::Alternatives;
      node.name = text.substr(1);
    } else {
      node.kind = TGrammarNodeKind::Reference;
      node.name = text;
    }
  }

  // A Range bound: the child line at `index` without the Range's indentation and
  // its own leading space.
  uint8_t RangeBound(size_t index, size_t range_depth) {
    const std::string& line = Line(index);
    const std::string rest = line.size() > range_depth + 1 ? line.substr(range_depth + 1) : "";
    uint8_t value = 0;
    if (!rest.empty() && rest[0] == '\'') value = rest.size() > 1 ? static_cast<uint8_t>(rest[1]) : 0;
    else if (!rest.empty() && rest[0] == '$') value = static_cast<uint8_t>(HexValue(rest));
    if (value == 0) ShowCompilerMessage(BugPrefix() + Msg("Please Put '' or $ at the first letters of each children"));
    return value;
  }

  void LinkToLexicalRule(TGrammarNode& node) {
    for (const TGrammarNode& rule : lex_root_->children) {
      if (rule.name == node.name) {
        node.link = const_cast<TGrammarNode*>(&rule);
        return;
      }
    }
    ShowCompilerMessage(BugPrefix() + node.name + Msg(" is not linked."));
  }

  const std::vector<std::string>& lines_;
  const TGrammarNode* lex_root_;  // null while reading the lexical text itself
  const TNodeFactory* on_create_;
  size_t cursor_ = 0;
};

void Resolve(TGrammarNode& node, TGrammarNode& root) {
  if (node.kind == TGrammarNodeKind::Reference) {
    TGrammarNode* found = nullptr;
    for (TGrammarNode& rule : root.children) {
      if (rule.name == node.name) {
        found = &rule;
        break;
      }
    }
    if (found && found != &node) {
      node.link = found;
    } else {
      node.kind = TGrammarNodeKind::Sequence;
      node.min = node.max = 1;
    }
  }
  for (TGrammarNode& child : node.children) Resolve(child, root);
}

// One node of a first-set pass: children first, then the node itself.
bool GrowFirst(TGrammarNode& node) {
  bool changed = false;
  for (TGrammarNode& child : node.children) changed |= GrowFirst(child);
  switch (node.kind) {
    case TGrammarNodeKind::Sequence:
      if (!node.children.empty()) changed |= node.first->Union(*node.children[0].first);
      break;
    case TGrammarNodeKind::Alternatives:
      for (TGrammarNode& child : node.children) changed |= node.first->Union(*child.first);
      break;
    case TGrammarNodeKind::Reference:
      changed |= node.first->Union(*node.Target().first);
      break;
    case TGrammarNodeKind::Literal:
    case TGrammarNodeKind::Range:
      break;
  }
  return changed;
}

// Whether the grammar child `child` can match without consuming: a Literal
// consumes its token; any other child is the node it stands for.
bool ChildNullable(const TGrammarNode& child) {
  return child.kind != TGrammarNodeKind::Literal && child.Target().nullable;
}

// The token kinds of a Literal: the index of its lexical rule; none when it is
// linked to nothing (it never matches); all when the index does not fit.
TFirst LiteralFirst(const TGrammarNode& literal) {
  TFirst set;
  const TGrammarNode& rule = literal.Target();
  if (&rule == &literal) return set;
  if (rule.rule_index >= 0 && rule.rule_index < 256) set.Add(static_cast<uint8_t>(rule.rule_index));
  else set.AddAll();
  return set;
}

// Calls `f` for every child an attempt at `node` can reach before consuming:
// every alternative; in a Sequence the first child and each next one while
// the children before it can match empty.
template <class F>
void EachStartChild(const TGrammarNode& node, F&& f) {
  for (const TGrammarNode& child : node.children) {
    f(child);
    if (node.kind == TGrammarNodeKind::Sequence && !ChildNullable(child)) break;
  }
}

bool CanMatchEmpty(const TGrammarNode& node) {
  switch (node.kind) {
    case TGrammarNodeKind::Sequence:
      return node.min == 0 || std::all_of(node.children.begin(), node.children.end(), ChildNullable);
    case TGrammarNodeKind::Alternatives:
      return std::any_of(node.children.begin(), node.children.end(), ChildNullable);
    case TGrammarNodeKind::Literal:
    case TGrammarNodeKind::Range:      // never matches in a grammar
    case TGrammarNodeKind::Reference:  // stands for its target
      return false;
  }
  return false;
}

// One pass of the nullable flags and first sets, children first.
bool GrowParseStarts(TGrammarNode& node) {
  bool changed = false;
  for (TGrammarNode& child : node.children) changed |= GrowParseStarts(child);
  if (node.kind == TGrammarNodeKind::Literal) {
    changed |= node.first->Union(LiteralFirst(node));
  } else if (node.kind == TGrammarNodeKind::Sequence || node.kind == TGrammarNodeKind::Alternatives) {
    EachStartChild(node, [&](const TGrammarNode& child) {
      changed |= node.first->Union(child.kind == TGrammarNodeKind::Literal ? LiteralFirst(child) : *child.Target().first);
    });
  }
  if (!node.nullable && CanMatchEmpty(node)) {
    node.nullable = true;
    changed = true;
  }
  return changed;
}

constexpr int32_t kDepthUnknown = -2;
constexpr int32_t kDepthPending = -1;

// The deepest level, counted from `node`, at which an attempt at it checks the
// nesting limit before consuming; unbounded when it can reach itself so.
int32_t EmptyDepth(TGrammarNode& node) {
  if (node.empty_depth == kDepthPending) return kUnboundedNesting;
  if (node.empty_depth != kDepthUnknown) return node.empty_depth;
  node.empty_depth = kDepthPending;
  int32_t depth = 0;
  EachStartChild(node, [&](const TGrammarNode& child) {
    if (child.kind == TGrammarNodeKind::Literal) return;  // consumes or fails without nesting
    depth = std::max(depth, std::min(kUnboundedNesting, 1 + EmptyDepth(*child.link)));  // read nodes are linked
  });
  return node.empty_depth = depth;
}

void ComputeEmptyDepths(TGrammarNode& node) {
  for (TGrammarNode& child : node.children) ComputeEmptyDepths(child);
  EmptyDepth(node);
}

// The starting point of the fixed point: nothing nullable, empty first sets.
void ResetParseStarts(TGrammarNode& node) {
  node.nullable = false;
  node.first = std::make_unique<TFirst>();
  node.empty_depth = kDepthUnknown;
  for (TGrammarNode& child : node.children) ResetParseStarts(child);
}

void SetGrammarRulesOut(TGrammarNode& node) {
  node.first_rules_out = !node.nullable;
  for (TGrammarNode& child : node.children) SetGrammarRulesOut(child);
}

// Whether the lexical first set of `node` holds the first byte of every match,
// and of every attempt that gets past its first byte, and the node cannot
// match empty. The first sets join only a Sequence's first child, so this
// holds where it holds for the first child, down to non-empty Literals and
// Ranges.
bool LexicalRulesOut(const TGrammarNode& node) {
  switch (node.kind) {
    case TGrammarNodeKind::Literal:
      return !node.name.empty();
    case TGrammarNodeKind::Range:
      return true;
    case TGrammarNodeKind::Sequence:
      return node.min >= 1 && !node.children.empty() && node.children[0].Target().first_rules_out;
    case TGrammarNodeKind::Alternatives:
      return std::all_of(node.children.begin(), node.children.end(),
                         [](const TGrammarNode& c) { return c.Target().first_rules_out; });
    case TGrammarNodeKind::Reference:
      return false;
  }
  return false;
}

bool GrowLexicalRulesOut(TGrammarNode& node) {
  bool changed = false;
  for (TGrammarNode& child : node.children) changed |= GrowLexicalRulesOut(child);
  if (!node.first_rules_out && node.first && LexicalRulesOut(node)) {
    node.first_rules_out = true;
    changed = true;
  }
  return changed;
}

}  // namespace

bool TFirst::Union(const TFirst& other) {
  bool changed = false;
  for (size_t i = 0; i < words_.size(); ++i) {
    uint32_t merged = words_[i] | other.words_[i];
    changed |= merged != words_[i];
    words_[i] = merged;
  }
  return changed;
}

void ReadLexicalTree(const std::vector<std::string>& lines, TGrammarNode& root) {
  TTreeReader(lines, nullptr, nullptr).Read(root);
}

void ReadGrammarTree(const std::vector<std::string>& lines, TGrammarNode& root, const TGrammarNode& lex_root,
                     const TNodeFactory& on_create) {
  TTreeReader(lines, &lex_root, &on_create).Read(root);
}

void ResolveReferences(TGrammarNode& root) { Resolve(root, root); }

void ComputeFirstSets(TGrammarNode& root) {
  bool changed = true;
  while (changed) {
    changed = false;
    for (TGrammarNode& rule : root.children) changed |= GrowFirst(rule);
  }
  // Growing from nothing leaves a rule that needs itself to start unproven.
  while (GrowLexicalRulesOut(root)) {
  }
}

void ComputeParseStarts(TGrammarNode& gram_root) {
  ResetParseStarts(gram_root);
  while (GrowParseStarts(gram_root)) {
  }
  SetGrammarRulesOut(gram_root);
  ComputeEmptyDepths(gram_root);
}

}  // namespace mevok
