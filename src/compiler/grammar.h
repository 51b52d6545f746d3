// The grammar component: holds the lexical and the syntactic grammar as two texts
// in a small indented tree notation, reads them into trees on first use, and
// lexes and parses with them.
//
// The notation: one node per line; its depth is its number of leading spaces; the
// children of a node at depth a are the following lines at depth a+1 up to the
// next line of depth a or less. Line 0 is the root, its children are the
// top-level rules, and a depth-0 line ("@") ends the tree. After the spaces:
//   'text   Literal: these bytes (lexical) / one token of that lexical rule (grammar)
//   $hh     Literal: one byte, hexadecimal (lexical only)
//   -name   Range: one byte between the bounds given by its two child lines
//   []name  optional: children once or not at all
//   [xname  one or more repetitions of the children (the data writes "[}")
//   {xname  zero or more repetitions (the data writes "{}")
//   |name   Alternatives: the first child that matches
//   name    a top-level rule of that name (case-sensitive), else a group of its
//           own children
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "compile_error.h"
#include <vector>

#include "lexer.h"
#include "parse_list.h"
#include "grammar_node.h"

namespace mevok {

// What the node-class hook gets for each grammar node: its name, and a slot for
// the prototype whose class the node's parse results will have.
struct TSyntaxNodeGetter {
  std::string name;
  std::unique_ptr<TParseList> result;
};
// Makes the syntax node of a grammar class name (p->name) into p->result.
using TNodeFactory = std::function<void(TSyntaxNodeGetter* p)>;

// A grammar text that cannot be read (a bad "$" number, no node-class hook).
class EGrammarError : public ECompileError {
 public:
  using ECompileError::ECompileError;
};

class TGrammar {
 public:
  // Holds the shipped grammar texts.
  TGrammar();
  ~TGrammar();
  TGrammar(const TGrammar&) = delete;
  TGrammar& operator=(const TGrammar&) = delete;

  const std::vector<std::string>& LexNode() const { return lex_lines_; }
  const std::vector<std::string>& GramNode() const { return gram_lines_; }
  // Replace the texts; no effect once the trees are built.
  void SetLexNode(std::vector<std::string> lines) { lex_lines_ = std::move(lines); shipped_ = false; }
  void SetGramNode(std::vector<std::string> lines) { gram_lines_ = std::move(lines); shipped_ = false; }
  // Whether both texts are still the shipped ones.
  bool Shipped() const { return shipped_; }

  // Called once for every grammar node while the grammar is read; the program's
  // handler is the node-class factory (NodeClassFactory).
  TNodeFactory onCreateList;

  // Tokens of a NUL-terminated text; builds the trees on the first call. The
  // text must outlive the tokens. A UTF-8 project's text is lexed with the
  // UTF-8 string and name rules.
  std::unique_ptr<TTokenList> Lex(const char* source);
  // The same for a text that ends at its first NUL byte or at its end.
  std::unique_ptr<TTokenList> Lex(std::string_view source);

  // Parses the tokens from position 0 with ordered choice and full
  // backtracking: the root list (a G_Program with the program's factory), or
  // null on a syntax error. The tokens then keep, as their last start, the start
  // of the token consumed last, which is where the error is reported.
  std::unique_ptr<TParseList> Parse(TTokenList& tokens);

  bool Built() const { return built_; }
  // Builds the trees now if that has not been done (Lex does it on first use).
  void Build();
  const TGrammarNode& LexRoot() const { return lex_root_; }
  const TGrammarNode& GramRoot() const { return gram_root_; }
  // The top-level lexical rule of that name, or null.
  const TGrammarNode* LexRule(std::string_view name) const;
  // How many top-level lexical rules produce tokens (those before "*Stop").
  int32_t TokenRuleCount() const { return token_rules_; }

 private:
  void BuildTables();
  void RequireBuilt();
  // The token starts for the project's text encoding.
  const TTokenStarts& StartsForTexts();

  std::vector<std::string> lex_lines_;
  std::vector<std::string> gram_lines_;
  TGrammarNode lex_root_;
  // The same token rules with strings and names read as UTF-8 (a UTF-8
  // project's sources); its tokens carry the kinds of lex_root_.
  TGrammarNode utf8_lex_root_;
  TTokenStarts utf8_token_starts_;
  bool utf8_built_ = false;
  TGrammarNode gram_root_;
  int32_t token_rules_ = 0;
  TTokenStarts token_starts_;
  bool built_ = false;
  bool shipped_ = true;
  std::string build_error_;  // set when the build failed; the trees stay unusable
};

}  // namespace mevok
