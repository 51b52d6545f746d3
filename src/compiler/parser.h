// The parser: interprets the grammar tree with ordered choice and full
// backtracking. Every grammar Sequence that takes part in a match yields one
// list of the class of its node's prototype; tokens are the leaves.
#pragma once
#include <memory>

#include "lexer.h"
#include "parse_list.h"
#include "grammar_node.h"

namespace mevok {

// Deepest nesting of grammar rules a parse may reach: more than 1,000 levels
// of parentheses (about ten rules each), nested calls, blocks or statements.
// Deeper texts fail to parse (TTokenList::NestingTooDeep) instead of exhausting
// the host stack here or in the recursive passes over the tree, which run on a
// stack sized for this depth (RunOnCompileStack).
inline constexpr int kMaxParseDepth = 12000;
// Most repetitions of one grammar list: statements of a class or a block,
// arguments, operands of one operator level. More fail to parse
// (TTokenList::ListTooLong).
inline constexpr int32_t kMaxRepetitions = 1000000;
// What the language promises its authors (the guide documents these).
inline constexpr int kMaxNestingLevels = 1000;

struct TParseLimits {
  int depth = kMaxParseDepth;
  int32_t repetitions = kMaxRepetitions;
};

// Matches the first top-level rule of `grammar_root` from token 0; the result,
// or null when that fails or tokens are left over.
std::unique_ptr<TParseList> ParseTokens(const TGrammarNode& grammar_root, TTokenList& tokens,
                                        const TParseLimits& limits = {});

}  // namespace mevok
