// Building the grammar trees from their texts: reading the notation (yup.h),
// resolving rule references and computing the lexical first sets.
#pragma once
#include <string>
#include <vector>

#include "grammar.h"
#include "grammar_node.h"

namespace mevok {

// Reads the lexical text into `root`. Throws EGrammarError for a "$" line that
// is no hexadecimal number; other defects are shown and reading goes on.
void ReadLexicalTree(const std::vector<std::string>& lines, TGrammarNode& root);

// Reads the grammar text into `root`, linking its Literals to the top-level
// rules of `lex_root` and asking `on_create` for every node's prototype. Throws
// EGrammarError when `on_create` is empty.
void ReadGrammarTree(const std::vector<std::string>& lines, TGrammarNode& root, const TGrammarNode& lex_root,
                     const TNodeFactory& on_create);

// Links every Reference to the top-level rule of its name; one that names no
// other rule (every top-level rule names itself) becomes a group.
void ResolveReferences(TGrammarNode& root);

// Grows the first sets of the lexical tree to their least fixed point, and
// marks the nodes whose first set rules out a mismatching start.
void ComputeFirstSets(TGrammarNode& root);

// For every node of a resolved grammar tree whose Literals are linked to
// lexical rules with their rule_index set: whether it can match without
// consuming a token, the token kinds its first consumption can take (its
// first set), and how deep an attempt nests before consuming (empty_depth).
// An attempt at a token outside the first set of a node that cannot match
// empty is certain to fail without consuming anything (first_rules_out).
void ComputeParseStarts(TGrammarNode& gram_root);

}  // namespace mevok
