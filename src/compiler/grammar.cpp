#include "grammar.h"

#include <cstring>

#include "compile_stack.h"
#include "grammar_reader.h"
#include "grammar_texts.h"
#include "parser.h"
#include "runtime/text_encoding.h"

namespace mevok {

TGrammar::TGrammar() : lex_lines_(LexicalGrammarText()), gram_lines_(SyntaxGrammarText()) {}

TGrammar::~TGrammar() = default;

void TGrammar::Build() {
  if (built_) return;
  built_ = true;  // set first: a failed build is not retried
  try {
    BuildTables();
  } catch (const std::exception& e) {
    build_error_ = e.what();
    throw;
  }
}

void TGrammar::BuildTables() {
  // The lexical tree must be finished first, because reading the syntax grammar takes it as input.
  ReadLexicalTree(lex_lines_, lex_root_);
  ResolveReferences(lex_root_);
  ComputeFirstSets(lex_root_);
  token_rules_ = lex_root_.Count();
  for (int32_t i = 0; i < lex_root_.Count(); ++i) lex_root_.children[i].rule_index = i;
  for (int32_t i = 0; i < lex_root_.Count(); ++i) {
    // Rules from "*Stop" on do not count as tokens: with it at index 12, rules 0 to 11 do. Without
    // it all rules count.
    if (lex_root_.children[i].name == "*Stop") {
      token_rules_ = i;
      break;
    }
  }
  token_starts_ = TTokenStarts(lex_root_, token_rules_);
  ReadGrammarTree(gram_lines_, gram_root_, lex_root_, onCreateList);
  ResolveReferences(gram_root_);
  for (int32_t i = 0; i < gram_root_.Count(); ++i) gram_root_.children[i].rule_index = i;
  ComputeParseStarts(gram_root_);
}

// Built at the first UTF-8 text: a Shift-JIS project never needs them.
const TTokenStarts& TGrammar::StartsForTexts() {
  if (!Utf8Texts()) return token_starts_;
  if (utf8_built_) return utf8_token_starts_;
  utf8_built_ = true;
  // The UTF-8 rules differ from the shipped ones only inside STRING and names;
  // a grammar text given by SetLexNode has no UTF-8 twin and is used for both.
  if (lex_lines_ == LexicalGrammarText()) {
    ReadLexicalTree(Utf8LexicalGrammarText(), utf8_lex_root_);
    ResolveReferences(utf8_lex_root_);
    ComputeFirstSets(utf8_lex_root_);
    for (int32_t i = 0; i < utf8_lex_root_.Count(); ++i) utf8_lex_root_.children[i].rule_index = i;
    utf8_token_starts_ = TTokenStarts(utf8_lex_root_, token_rules_, &lex_root_);
  } else {
    utf8_token_starts_ = token_starts_;
  }
  return utf8_token_starts_;
}

void TGrammar::RequireBuilt() {
  Build();
  // The trees of a failed build are incomplete; using them could go anywhere.
  if (!build_error_.empty()) throw EGrammarError(build_error_);
}

std::unique_ptr<TTokenList> TGrammar::Lex(const char* source) {
  RequireBuilt();
  if (!source) source = "";
  return LexText(StartsForTexts(), source, source + std::strlen(source));
}

std::unique_ptr<TTokenList> TGrammar::Lex(std::string_view source) {
  RequireBuilt();
  if (source.empty()) source = std::string_view("", 0);  // never a null data pointer
  const char* end = static_cast<const char*>(std::memchr(source.data(), '\0', source.size()));
  auto tokens = LexText(StartsForTexts(), source.data(), end ? end : source.data() + source.size());
  tokens->SetEndedAtNul(end != nullptr);
  return tokens;
}

std::unique_ptr<TParseList> TGrammar::Parse(TTokenList& tokens) {
  RequireBuilt();
  // The parse recurses as deep as the text nests.
  std::unique_ptr<TParseList> tree;
  RunOnCompileStack([&] { tree = ParseTokens(gram_root_, tokens); });
  return tree;
}

const TGrammarNode* TGrammar::LexRule(std::string_view name) const {
  for (const TGrammarNode& rule : lex_root_.children)
    if (rule.name == name) return &rule;
  return nullptr;
}

}  // namespace mevok
