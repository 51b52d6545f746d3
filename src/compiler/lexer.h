// The lexical analyser: turns a script text into tokens by interpreting the
// lexical tree. A token is a stretch of the source matched by a top-level lexical
// rule; the rule's name ("while", "+=", "SYMBOL", "NUM", "STRING", "COMM", ...)
// is its kind. Tokens point into the source, which must outlive them.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compiler_state.h"
#include "grammar_node.h"

namespace mevok {

// Longest string constant, quotes excluded: a longer one is a compile error.
inline constexpr size_t kMaxStringBytes = size_t{1} << 20;

// A repetition's real bound: the notation's "unbounded" is a number.
inline int32_t RepeatBound(const TGrammarNode& node) { return node.max == kUnboundedRepeat ? INT32_MAX : node.max; }

class TToken {
 public:
  TToken(const TGrammarNode* rule, const char* start, const char* end) : rule_(rule), start_(start), end_(end) {
    ++gCompiler.liveTokens;
  }
  ~TToken() { --gCompiler.liveTokens; }
  // Movable so that a token list holds its tokens by value.
  TToken(TToken&& other) noexcept : rule_(other.rule_), start_(other.start_), end_(other.end_) { ++gCompiler.liveTokens; }
  TToken& operator=(TToken&&) noexcept = default;

  const TGrammarNode* Rule() const { return rule_; }
  const std::string& Kind() const { return rule_->name; }
  const char* Start() const { return start_; }
  const char* End() const { return end_; }
  std::string_view View() const { return {start_, static_cast<size_t>(end_ - start_)}; }
  std::string Text() const { return std::string(View()); }

  // Live tokens in the process (the statistics line's " gar=").
  static int32_t LiveCount() { return gCompiler.liveTokens; }

 private:
  const TGrammarNode* rule_;
  const char* start_;
  const char* end_;
};

// Tokens in source order, owned; plus the cursor the parser consumes them with.
// Their addresses stay fixed once lexing is done.
class TTokenList {
 public:
  explicit TTokenList(const char* source_start) : source_start_(source_start) {}
  TTokenList(const TTokenList&) = delete;
  TTokenList& operator=(const TTokenList&) = delete;

  size_t Count() const { return items_.size(); }
  TToken* Item(size_t i) { return i < items_.size() ? &items_[i] : nullptr; }
  const TToken* Item(size_t i) const { return i < items_.size() ? &items_[i] : nullptr; }
  void Append(const TGrammarNode* rule, const char* start, const char* end) { items_.emplace_back(rule, start, end); }
  void Reserve(size_t count) { items_.reserve(count); }
  // The index of one of these tokens.
  int32_t IndexOf(const TToken* token) const { return static_cast<int32_t>(token - items_.data()); }
  // Destroys every token of that kind, keeping the order of the rest (the
  // compile driver drops "COMM" before parsing).
  void RemoveKind(std::string_view kind);

  // The token at the position if it has that rule: consumes it (the position
  // advances and it becomes the last start). Otherwise null and nothing changes.
  TToken* Match(const TGrammarNode* rule) {
    if (position_ < 0 || static_cast<size_t>(position_) >= items_.size()) return nullptr;
    TToken* token = &items_[position_];
    if (token->Rule() != rule) return nullptr;
    last_start_ = token->Start();
    last_index_ = position_;
    ++position_;
    ++consumed_;
    return token;
  }
  // The rule of the token at the position; null at the end.
  const TGrammarNode* NextRule() const {
    return position_ >= 0 && static_cast<size_t>(position_) < items_.size() ? items_[position_].Rule() : nullptr;
  }

  int32_t Position() const { return position_; }
  void SetPosition(int32_t position) { position_ = position; }

  // Start of the most recently consumed token; null while none was consumed.
  const char* LastStart() const { return last_start_; }
  // Its byte offset from the start of the source; 0 while none was consumed.
  int32_t LastStartOffset() const;
  // Index of that token, -1 while none was consumed.
  int32_t LastIndex() const { return last_index_; }
  // Number of successful consumptions so far. The parser compares counts to see
  // whether an attempt consumed anything, and replays an attempt's last
  // consumption with Reconsume.
  uint64_t ConsumedCount() const { return consumed_; }
  void Reconsume(int32_t index);

  const char* SourceStart() const { return source_start_; }
  // True when lexing stopped at a NUL byte before the end of the given text.
  bool EndedAtNul() const { return ended_at_nul_; }
  void SetEndedAtNul(bool v) { ended_at_nul_ = v; }
  // True when the last Parse gave up because the text nests too deeply, or
  // because one list (statements, arguments, operands) is too long.
  bool NestingTooDeep() const { return nesting_too_deep_; }
  void SetNestingTooDeep(bool v) { nesting_too_deep_ = v; }
  bool ListTooLong() const { return list_too_long_; }
  void SetListTooLong(bool v) { list_too_long_ = v; }
  // Where the last failed Parse got furthest: the index of the first token no
  // attempt could get past (Count() at the end of the text), and the token
  // kinds (lexical rule indexes) the grammar would have taken there.
  int32_t FailureIndex() const { return failure_index_; }
  const TFirst& FailureExpected() const { return failure_expected_; }
  void SetFailure(int32_t index, const TFirst& expected) {
    failure_index_ = index;
    failure_expected_ = expected;
  }
  // Byte offset of the first '"' that starts no complete string; -1 when none.
  int32_t UnterminatedStringOffset() const { return unterminated_string_; }
  void SetUnterminatedStringOffset(int32_t offset) { unterminated_string_ = offset; }
  // Grammar nodes the lexer matched to make these tokens: its work, which
  // grows with the text's length and not faster.
  uint64_t LexWork() const { return lex_work_; }
  void SetLexWork(uint64_t matches) { lex_work_ = matches; }

 private:
  std::vector<TToken> items_;
  const char* source_start_;
  const char* last_start_ = nullptr;
  int32_t last_index_ = -1;
  int32_t position_ = 0;
  uint64_t consumed_ = 0;
  bool ended_at_nul_ = false;
  bool nesting_too_deep_ = false;
  bool list_too_long_ = false;
  int32_t failure_index_ = -1;
  TFirst failure_expected_;
  int32_t unterminated_string_ = -1;
  uint64_t lex_work_ = 0;
};

// The token rules of a lexical tree (the first `token_rules` children of its
// root, those before "*Stop") listed under every byte their first set holds,
// in rule order: the candidates for a token starting with that byte.
//
// A token's kind is the rule of `kinds_root` at the matching rule's index, so
// that a second tree of the same rules (the UTF-8 one, whose strings and names
// take characters differently) gives tokens the parser's grammar knows.
class TTokenStarts {
 public:
  TTokenStarts() = default;
  TTokenStarts(const TGrammarNode& lex_root, int32_t token_rules, const TGrammarNode* kinds_root = nullptr);

  std::span<const TGrammarNode* const> At(uint8_t byte) const {
    return {rules_.data() + begin_[byte], rules_.data() + begin_[byte + 1]};
  }
  const TGrammarNode* KindOf(const TGrammarNode* rule) const {
    return kinds_root_ ? &kinds_root_->children[rule->rule_index] : rule;
  }

 private:
  std::vector<const TGrammarNode*> rules_;  // grouped by byte
  std::array<uint32_t, 257> begin_{};   // where each byte's group starts
  const TGrammarNode* kinds_root_ = nullptr;
};

// Lexes [begin, end) with the token rules.
std::unique_ptr<TTokenList> LexText(const TTokenStarts& rules, const char* begin, const char* end);

}  // namespace mevok
