// The parser: interprets the grammar tree with ordered choice and full
// backtracking. Every grammar Sequence that takes part in a match yields one
// list of the class of its node's prototype; tokens are the leaves.
#pragma once
#include <memory>

#include "lexer.h"
#include "parse_list.h"
#include "grammar_node.h"

namespace mevok {

// Deepest nesting of grammar rules a parse may reach: some 300 levels of
// parentheses, 500 of nested calls, 1000 of blocks. Deeper texts fail to parse
// (TTokenList::NestingTooDeep) instead of exhausting the host stack here or in the
// recursive passes over the tree.
inline constexpr int kMaxParseDepth = 3000;

// Matches the first top-level rule of `grammar_root` from token 0; the result,
// or null when that fails or tokens are left over.
std::unique_ptr<TParseList> ParseTokens(const TGrammarNode& grammar_root, TTokenList& tokens);

}  // namespace mevok
