// Perl-notation regular expressions over Shift-JIS text, on Oniguruma.
// Patterns are written /…/flags (or m#…#flags) for Match and Split and
// s/…/…/flags for Subst; flags: g (every match), i, m, s, x as in Perl; k and o
// are accepted and change nothing. \w \d \s are ASCII classes, letter case is
// folded for ASCII letters, and a double-byte character counts as one
// character. Substitution and split follow Perl's rules, empty matches included.
//
// Instances are shared (see SharedRegExp), so read the groups of a match before
// the next operation on the same instance.
#pragma once
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mevok {

// A malformed pattern (the engine's message) or a read without a result
// ("no count now", "no strings now", "index out of range").
class ERegExpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TRegExpMode { None, Match, Split };

// What an empty target or text gives.
enum class TEmptyTarget {
  Searched,  // the pattern is tried on it as on any text (an empty match counts)
  Fails,     // false or 0 at once: no match, no replacement, no pieces
};

class TPerlRegExp {
 public:
  explicit TPerlRegExp(TEmptyTarget emptyTarget = TEmptyTarget::Searched);
  ~TPerlRegExp();
  TPerlRegExp(const TPerlRegExp&) = delete;
  TPerlRegExp& operator=(const TPerlRegExp&) = delete;

  // True when the pattern matches somewhere in target; the mode becomes Match
  // (also when nothing matched).
  bool Match(std::string_view pattern, std::string_view target);
  // Replaces the first match, or every match with "g"; `text` changes only when
  // something was replaced. Gives the number of replacements; the mode becomes None.
  int Subst(std::string_view pattern, std::string& text);
  // Splits target at the matches as Perl's split does (groups in the pattern add
  // their texts as pieces; limit 0: no limit, trailing empty pieces dropped;
  // limit n > 0: at most n pieces). True when there is at least one piece; the
  // mode becomes Split.
  bool Split(std::string_view pattern, std::string_view target, int limit);

  // Match: the groups from 0 on that matched non-empty text, up to the first
  // one that did not. Split: the number of pieces.
  int Count() const;
  // Match: the text of group i (allowed while every group before i matched
  // non-empty text). Split: piece i.
  std::string Strings(int i) const;

  TRegExpMode Mode() const { return mode_; }
  int MatchStart() const { return matchStart_; }  // byte offsets of the whole match, -1 if none
  int MatchEnd() const { return matchEnd_; }

 private:
  struct TCompiled;
  TCompiled& Compile(const std::string& body, const std::string& flags);
  void Reset();

  const TEmptyTarget emptyTarget_;
  TRegExpMode mode_ = TRegExpMode::None;
  int matchStart_ = -1;
  int matchEnd_ = -1;
  std::string target_;
  std::vector<std::pair<int, int>> groups_;  // spans in target_, -1 for a group that did not take part
  std::vector<std::string> pieces_;
  std::list<std::unique_ptr<TCompiled>> cache_;  // most recently used first
};

// The process-wide instance for the markup, cookie, resource and string code.
TPerlRegExp& SharedRegExp();

}  // namespace mevok
