#include "host/perl_regexp.h"

#include <oniguruma.h>

#include <cstdint>

#ifndef __EMSCRIPTEN__
#include "lazy_libs/oniguruma_data.h"
#endif
#include "host/host_state.h"
#include "host/regexp_pattern.h"
#include "host/regexp_replacement.h"
#include "host/sjis_text.h"
#include "runtime/text_encoding.h"
#include "runtime/msg.h"

namespace mevok {

namespace {

// A compiled expression is rebuilt only when a pattern text not among the
// last few is used.
constexpr size_t kCachedPatterns = 8;

// ASCII classes and case folding, as the byte-oriented Shift-JIS library had;
// named groups still leave the plain ones numbered, as in Perl.
constexpr OnigOptionType kBaseOptions = ONIG_OPTION_WORD_IS_ASCII | ONIG_OPTION_DIGIT_IS_ASCII |
                                        ONIG_OPTION_SPACE_IS_ASCII | ONIG_OPTION_POSIX_IS_ASCII |
                                        ONIG_OPTION_CAPTURE_GROUP;

// The library's encodings and syntax. The desktop opens Oniguruma at the
// first expression, and its data are found then; the web player links it.
#ifdef __EMSCRIPTEN__
OnigEncoding SjisEncoding() { return ONIG_ENCODING_SJIS; }
OnigEncoding Utf8Encoding() { return ONIG_ENCODING_UTF8; }
OnigSyntaxType* PerlSyntax() { return ONIG_SYNTAX_PERL_NG; }
#else
OnigEncoding SjisEncoding() { return OnigurumaData().sjis; }
OnigEncoding Utf8Encoding() { return OnigurumaData().utf8; }
OnigSyntaxType* PerlSyntax() { return OnigurumaData().perlNamedGroups; }
#endif

void InitEngine() {
  static const bool done = [] {
    OnigEncoding encodings[] = {SjisEncoding(), Utf8Encoding()};
    onig_initialize(encodings, 2);
    return true;
  }();
  (void)done;
}

std::string EngineMessage(int code, OnigErrorInfo* info = nullptr) {
  OnigUChar buf[ONIG_MAX_ERROR_MESSAGE_LEN];
  // Always with an error record (an empty one when there is none): the
  // desktop's forwarder passes exactly one on.
  OnigErrorInfo none{};
  int len = onig_error_code_to_str(buf, code, info ? info : &none);
  return std::string(reinterpret_cast<char*>(buf), len > 0 ? len : 0);
}

// Flags without a branch here, such as g, leave the options alone, so /a/ and /a/g share one cache
// entry. Oniguruma's names differ from Perl's: its MULTILINE is Perl's s.
OnigOptionType OptionsFor(std::string_view flags) {
  OnigOptionType options = kBaseOptions;
  for (char f : flags) {
    if (f == 'i') options |= ONIG_OPTION_IGNORECASE | ONIG_OPTION_IGNORECASE_IS_ASCII;
    if (f == 'm') options |= ONIG_OPTION_NEGATE_SINGLELINE;  // ^ and $ at line ends
    if (f == 's') options |= ONIG_OPTION_MULTILINE;          // '.' takes newlines
    if (f == 'x') options |= ONIG_OPTION_EXTEND;
  }
  return options;
}

// The project's texts are Shift-JIS or UTF-8 (runtime/text_encoding.h).
OnigEncoding ProjectEncoding() { return Utf8Texts() ? Utf8Encoding() : SjisEncoding(); }

regex_t* NewRegex(const std::string& body, OnigOptionType options, OnigEncoding encoding) {
  InitEngine();
  regex_t* regex = nullptr;
  OnigErrorInfo info;
  const auto* p = reinterpret_cast<const OnigUChar*>(body.data());
  int r = onig_new(&regex, p, p + body.size(), options, encoding, PerlSyntax(), &info);
  if (r != ONIG_NORMAL) throw ERegExpError(EngineMessage(r, &info));
  return regex;
}

// The text the engine searches. A broken UTF-8 sequence would make the
// engine read a lead byte with the bytes after it as one character, so each
// byte that starts no valid sequence is shown to it as 0xFF, which it takes as
// one character of its own; offsets stay those of the text, whose bytes the
// results are cut from.
std::string_view EngineText(std::string_view s, OnigEncoding encoding, std::string& scratch) {
  if (encoding != Utf8Encoding()) return s;
  for (std::size_t i = 0; i < s.size();) {
    uint32_t cp;
    std::size_t n = Utf8SequenceAt(s, i, &cp);
    if (n == 0) {
      if (scratch.empty()) scratch.assign(s);
      scratch[i] = '\xFF';
      n = 1;
    }
    i += n;
  }
  return scratch.empty() ? s : std::string_view(scratch);
}

// Owns one engine region, freed also when Find or the replacement throws. Copying is barred
// because two owners would free the same region twice.
class TRegion {
 public:
  TRegion() : region_(onig_region_new()) {}
  ~TRegion() { onig_region_free(region_, 1); }
  TRegion(const TRegion&) = delete;
  TRegion& operator=(const TRegion&) = delete;
  OnigRegion* operator->() const { return region_; }
  OnigRegion* get() const { return region_; }

 private:
  OnigRegion* region_;
};

}  // namespace

struct TPerlRegExp::TCompiled {
  std::string body;  // after the lead-byte rewrite
  OnigOptionType options = 0;
  OnigEncoding encoding = nullptr;
  regex_t* regex = nullptr;
  regex_t* notEmpty = nullptr;  // the same refusing empty matches, built when first needed
  int groups = 1;               // including group 0

  ~TCompiled() {
    if (regex) onig_free(regex);
    if (notEmpty) onig_free(notEmpty);
  }

  // Finds the first match at or after `from`. With `refuseEmptyAtFrom`, an empty
  // match at `from` itself does not count: the engine looks for a longer one
  // there, then goes on at the next character. This is Perl's rule after an
  // empty match in s///g and for every piece of split.
  bool Find(std::string_view s, size_t from, bool refuseEmptyAtFrom, OnigRegion* region) {
    static const char kEmpty[] = "";
    const auto* str = reinterpret_cast<const OnigUChar*>(s.empty() ? kEmpty : s.data());
    const OnigUChar* end = str + s.size();
    int r;
    if (!refuseEmptyAtFrom) {
      r = onig_search(regex, str, end, str + from, end, region, ONIG_OPTION_NONE);
    } else {
      if (!notEmpty) notEmpty = NewRegex(body, options | ONIG_OPTION_FIND_NOT_EMPTY, encoding);
      r = onig_match(notEmpty, str, end, str + from, region, ONIG_OPTION_NONE);
      if (r == ONIG_MISMATCH && from < s.size()) {
        size_t next = from + CharLenAt(s, from);
        r = onig_search(regex, str, end, str + next, end, region, ONIG_OPTION_NONE);
      }
    }
    if (r == ONIG_MISMATCH) return false;
    if (r < 0) throw ERegExpError(EngineMessage(r));
    return true;
  }
};

TPerlRegExp::TPerlRegExp(TEmptyTarget emptyTarget) : emptyTarget_(emptyTarget) {}
TPerlRegExp::~TPerlRegExp() = default;

TPerlRegExp::TCompiled& TPerlRegExp::Compile(const std::string& body, const std::string& flags) {
  // In UTF-8 the engine reads \x80.. as code points; only Shift-JIS needs the rewrite.
  const OnigEncoding encoding = ProjectEncoding();
  std::string rewritten = encoding == SjisEncoding() ? RewriteLeadByteRanges(body) : std::string(body);
  OnigOptionType options = OptionsFor(flags);
  for (auto it = cache_.begin(); it != cache_.end(); ++it) {
    if ((*it)->body == rewritten && (*it)->options == options && (*it)->encoding == encoding) {
      cache_.splice(cache_.begin(), cache_, it);
      return *cache_.front();
    }
  }
  auto compiled = std::make_unique<TCompiled>();
  compiled->regex = NewRegex(rewritten, options, encoding);
  compiled->encoding = encoding;
  compiled->body = std::move(rewritten);
  compiled->options = options;
  compiled->groups = onig_number_of_captures(compiled->regex) + 1;
  cache_.push_front(std::move(compiled));
  if (cache_.size() > kCachedPatterns) cache_.pop_back();
  return *cache_.front();
}

// Running this before the pattern is parsed means that a malformed pattern leaves mode None, not
// the result of an earlier call. The cache is kept.
void TPerlRegExp::Reset() {
  mode_ = TRegExpMode::None;
  matchStart_ = matchEnd_ = -1;
  target_.clear();
  groups_.clear();
  pieces_.clear();
}

bool TPerlRegExp::Match(std::string_view pattern, std::string_view target) {
  Reset();
  if (target.empty() && emptyTarget_ == TEmptyTarget::Fails) {
    mode_ = TRegExpMode::Match;
    return false;
  }
  TPatternForm form = ParseMatchForm(pattern);
  TCompiled& c = Compile(form.body, form.flags);
  target_.assign(target);
  TRegion region;
  std::string scratch;
  bool found = c.Find(EngineText(target_, c.encoding, scratch), 0, false, region.get());
  groups_.assign(c.groups, {-1, -1});
  if (found) {
    for (int i = 0; i < c.groups && i < region->num_regs; ++i) groups_[i] = {region->beg[i], region->end[i]};
    matchStart_ = groups_[0].first;
    matchEnd_ = groups_[0].second;
  }
  mode_ = TRegExpMode::Match;
  return found;
}

int TPerlRegExp::Subst(std::string_view pattern, std::string& text) {
  Reset();
  if (text.empty() && emptyTarget_ == TEmptyTarget::Fails) return 0;
  TPatternForm form = ParseSubstForm(pattern);
  TCompiled& c = Compile(form.body, form.flags);
  TReplacement replacement(form.replacement);
  const bool global = form.flags.find('g') != std::string::npos;

  std::string out;
  int count = 0;
  size_t pos = 0, copied = 0;
  bool lastWasEmpty = false;
  TRegion region;
  std::string scratch;
  const std::string_view engineText = EngineText(text, c.encoding, scratch);
  while (c.Find(engineText, pos, lastWasEmpty, region.get())) {
    size_t begin = region->beg[0], end = region->end[0];
    out.append(text, copied, begin - copied);
    replacement.AppendTo(out, {text, region->beg, region->end, region->num_regs});
    copied = end;
    ++count;
    if (!global) break;
    lastWasEmpty = begin == end;
    pos = end;
  }
  if (count > 0) {
    out.append(text, copied, std::string::npos);
    text = std::move(out);
  }
  return count;
}

bool TPerlRegExp::Split(std::string_view pattern, std::string_view target, int limit) {
  Reset();
  if (target.empty() && emptyTarget_ == TEmptyTarget::Fails) {
    mode_ = TRegExpMode::Split;
    return false;
  }
  TPatternForm form = ParseMatchForm(pattern);
  if (form.body == "^" && form.flags.find('m') == std::string::npos)
    form.flags += 'm';  // as Perl's split does
  TCompiled& c = Compile(form.body, form.flags);
  mode_ = TRegExpMode::Split;
  if (target.empty()) return false;

  // Perl's split: at most limit-1 cuts when limit > 0; a piece never starts
  // with an empty match at its own start.
  int64_t cutsLeft = limit > 0 ? limit : INT64_MAX;
  size_t start = 0;
  TRegion region;
  std::string scratch;
  const std::string_view engineText = EngineText(target, c.encoding, scratch);
  while (start < target.size() && --cutsLeft > 0 && c.Find(engineText, start, true, region.get())) {
    pieces_.emplace_back(target.substr(start, region->beg[0] - start));
    for (int g = 1; g < region->num_regs; ++g) {
      pieces_.emplace_back(region->beg[g] < 0
                               ? std::string_view()
                               : target.substr(region->beg[g], region->end[g] - region->beg[g]));
    }
    start = region->end[0];
  }
  if (start < target.size() || (!pieces_.empty() && limit != 0)) {
    pieces_.emplace_back(target.substr(start));
  } else if (limit == 0) {
    while (!pieces_.empty() && pieces_.back().empty()) pieces_.pop_back();
  }
  return !pieces_.empty();
}

// For /(a)|(b)/ on "b", group 1 took no part, so the count is 1 although group 2 matched.
int TPerlRegExp::Count() const {
  switch (mode_) {
    case TRegExpMode::Match: {
      int n = 0;
      while (n < static_cast<int>(groups_.size()) && groups_[n].first >= 0 &&
             groups_[n].second > groups_[n].first)
        ++n;
      return n;
    }
    case TRegExpMode::Split: return static_cast<int>(pieces_.size());
    case TRegExpMode::None: break;
  }
  throw ERegExpError(Msg("no count now"));
}

std::string TPerlRegExp::Strings(int i) const {
  switch (mode_) {
    case TRegExpMode::Match: {
      // Group 0 is always there; a later group only while every one before it matched text.
      if (i < 0 || (i > 0 && (i >= static_cast<int>(groups_.size()) || Count() < i))) {
        throw ERegExpError(Msg("index out of range"));
      }
      // Reached for group 0 when nothing matched, and for the first group that took no part; both
      // give the empty text.
      if (i >= static_cast<int>(groups_.size()) || groups_[i].first < 0) return {};
      return target_.substr(groups_[i].first, groups_[i].second - groups_[i].first);
    }
    case TRegExpMode::Split:
      if (i < 0 || i >= static_cast<int>(pieces_.size())) throw ERegExpError(Msg("index out of range"));
      return pieces_[i];
    case TRegExpMode::None: break;
  }
  throw ERegExpError(Msg("no strings now"));
}

TPerlRegExp& SharedRegExp() { return HostState().regExp; }

}  // namespace mevok
