// Reading the Perl-notation pattern texts that the wrapper receives: the forms
// /body/flags, m#body#flags and s/body/replacement/flags, and the rewrite that
// lets byte ranges of Shift-JIS lead bytes stand for double-byte characters.
#pragma once
#include <string>
#include <string_view>

namespace mevok {

struct TPatternForm {
  std::string body;         // the expression between the delimiters
  std::string replacement;  // s/// only, still unexpanded
  std::string flags;        // letters after the last delimiter, checked
};

// Throw ERegExpError for a text that is not of the form.
TPatternForm ParseMatchForm(std::string_view pattern);
TPatternForm ParseSubstForm(std::string_view pattern);

// In Shift-JIS, \x80..\xFF are parts of double-byte codes to the engine, so
// "[\x80-\x9f]" would be refused. A byte range (or single byte) of lead bytes
// in a class becomes the range of double-byte characters with those leads
// ("\x{8140}-\x{9FFC}"); a lone lead-byte escape outside a class becomes the
// class of its characters. Pairs "\x82\xa0" outside a class stay one character.
std::string RewriteLeadByteRanges(std::string_view body);

}  // namespace mevok
