/*
 * Recurses through nested lists while appending to one shared string, so the text comes out in
 * source order; an empty list still gives its pair of parentheses.
 */
#include "tree_dump.h"

#include "lexer.h"

namespace mevok {

namespace {

void Dump(const TParseList& list, std::string& out) {
  out += list.ClassName();
  out += '(';
  for (size_t i = 0; i < list.Count(); ++i) {
    if (i > 0) out += ' ';
    if (const TToken* token = list.Token(i)) out += token->View();
    else Dump(*list.List(i), out);
  }
  out += ')';
}

}  // namespace

std::string DumpTree(const TParseList& list) {
  std::string out;
  Dump(list, out);
  return out;
}

}  // namespace mevok
