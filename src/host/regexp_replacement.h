// The replacement part of s/pattern/replacement/, read the way Perl reads a
// double-quoted replacement: $& $1 ${12} $` $' for the match and its groups,
// \1..\9 as groups, \n \t \r \f \a \e \b \0.. \xHH \x{HHHH} \cX escapes,
// \U \L \E \u \l case changes (ASCII letters), and \<other> for the character
// itself. Parsed once per substitution, expanded once per match.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace mevok {

// Where the groups of one match lie in the subject; -1 for a group that did not take part.
struct TMatchSpans {
  std::string_view subject;
  const int* begin;
  const int* end;
  int groups;  // including group 0
};

class TReplacement {
 public:
  explicit TReplacement(std::string_view text);
  void AppendTo(std::string& out, const TMatchSpans& match) const;

 private:
  enum class TPart { Text, Group, Prematch, Postmatch, Upper, Lower, UpperNext, LowerNext, EndCase };
  struct TItem {
    TPart part;
    std::string text;
    int group = 0;
  };
  void AddText(std::string_view text);
  std::vector<TItem> items_;
};

}  // namespace mevok
