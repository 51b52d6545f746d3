// Nodes of the two grammar trees that the grammar component reads from its texts
// (yup.h describes the notation). The lexical analyser and the parser are
// generic interpreters of these trees.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "parse_list.h"

namespace mevok {

// "Unbounded" repetition, as the notation represents it.
inline constexpr int32_t kUnboundedRepeat = 123456;
// Nesting without bound (a left-recursive grammar rule), or not yet known.
inline constexpr int32_t kUnboundedNesting = INT32_MAX / 2;

enum class TGrammarNodeKind : uint8_t {
  Sequence,      // children in order, repeated min..max times
  Alternatives,  // the first child that matches
  Literal,       // fixed bytes (lexical tree) or one token of a lexical rule (grammar tree)
  Range,         // one byte from low to high (lexical tree)
  Reference,     // stands for the top-level rule it is linked to
};

// A set of 256 small numbers: the bytes that can start a match of a lexical
// node, or the token kinds (lexical rule indexes) that can start a match of a
// grammar node.
class TFirst {
 public:
  void Add(uint8_t b) { words_[b >> 5] |= 1u << (b & 31); }
  bool Has(uint8_t b) const { return (words_[b >> 5] >> (b & 31)) & 1u; }
  void AddAll() { words_.fill(~0u); }
  // Adds every byte of `other`; true when that added anything.
  bool Union(const TFirst& other);

 private:
  std::array<uint32_t, 8> words_{};
};

// One node of either tree. A node is read in place and never moves afterwards:
// children are allocated once with the exact count, so links stay valid.
struct TGrammarNode {
  // Lexical tree: bytes. Grammar tree: token kinds (see ComputeParseStarts).
  std::unique_ptr<TFirst> first;
  std::unique_ptr<TParseList> prototype;  // grammar tree only: gives the class of its lists
  std::vector<TGrammarNode> children;
  std::string name;
  TGrammarNode* link = nullptr;  // the node this one stands for; null only before reading
  TGrammarNodeKind kind = TGrammarNodeKind::Sequence;
  uint8_t low = 0, high = 0;  // Range bounds
  bool nullable = false;      // grammar tree: may match without consuming a token
  // A next byte (lexical tree) or token (grammar tree) outside `first`, or the
  // end of the text, proves that an attempt fails without consuming: the
  // lexer and the parser skip such attempts. False where that is not known.
  bool first_rules_out = false;
  int32_t min = 1, max = 1;   // Sequence repetition bounds
  int32_t rule_index = -1;    // position among the root's children, for top-level rules
  // Grammar tree: how many levels an attempt nests below this node before it
  // consumes a token; kUnboundedNesting for a rule that can reach itself so.
  int32_t empty_depth = kUnboundedNesting;

  TGrammarNode() = default;
  TGrammarNode(const TGrammarNode&) = delete;
  TGrammarNode& operator=(const TGrammarNode&) = delete;

  const TGrammarNode& Target() const { return link ? *link : *this; }
  int32_t Count() const { return static_cast<int32_t>(children.size()); }
};

}  // namespace mevok
