// The lexical analyser: turns a script text into tokens by interpreting the
// lexical tree. A token is a stretch of the source matched by a top-level lexical
// rule; the rule's name ("while", "+=", "SYMBOL", "NUM", "STRING", "COMM", ...)
// is its kind. Tokens point into the source, which must outlive them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "yup_node.h"

namespace mevok {

class TLexElem {
 public:
  TLexElem(const TYupNode* rule, const char* start, const char* end);
  ~TLexElem();
  TLexElem(const TLexElem&) = delete;
  TLexElem& operator=(const TLexElem&) = delete;

  const TYupNode* Rule() const { return rule_; }
  const std::string& Kind() const { return rule_->name; }
  const char* Start() const { return start_; }
  const char* End() const { return end_; }
  std::string_view View() const { return {start_, static_cast<size_t>(end_ - start_)}; }
  std::string Text() const { return std::string(View()); }

  // Live tokens in the process (the statistics line's " gar=").
  static int32_t LiveCount();

 private:
  const TYupNode* rule_;
  const char* start_;
  const char* end_;
};

// Tokens in source order, owned; plus the cursor the parser consumes them with.
class TLexList {
 public:
  explicit TLexList(const char* source_start) : source_start_(source_start) {}

  size_t Count() const { return items_.size(); }
  TLexElem* Item(size_t i) const { return i < items_.size() ? items_[i].get() : nullptr; }
  void Append(std::unique_ptr<TLexElem> token) { items_.push_back(std::move(token)); }
  // Destroys every token of that kind, keeping the order of the rest (the
  // compile driver drops "COMM" before parsing).
  void RemoveKind(std::string_view kind);

  // The token at the position if it has that rule: consumes it (the position
  // advances and it becomes the last start). Otherwise null and nothing changes.
  TLexElem* Match(const TYupNode* rule);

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
  // True when the last Parse gave up because the text nests too deeply.
  bool NestingTooDeep() const { return nesting_too_deep_; }
  void SetNestingTooDeep(bool v) { nesting_too_deep_ = v; }

 private:
  std::vector<std::unique_ptr<TLexElem>> items_;
  const char* source_start_;
  const char* last_start_ = nullptr;
  int32_t last_index_ = -1;
  int32_t position_ = 0;
  uint64_t consumed_ = 0;
  bool ended_at_nul_ = false;
  bool nesting_too_deep_ = false;
};

// Lexes [begin, end) with the lexical tree's token rules, which are the first
// `token_rules` children of `lex_root` (those before "*Stop").
std::unique_ptr<TLexList> LexText(const TYupNode& lex_root, int32_t token_rules, const char* begin,
                                  const char* end);

}  // namespace mevok
