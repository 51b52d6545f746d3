// The two grammar texts the grammar component is loaded with, exactly as stored.
#pragma once
#include <string>
#include <vector>

namespace mevok {

// The lexical grammar ("Lexical" ... "@"), one element per text line.
std::vector<std::string> LexicalGrammarText();

// The lexical grammar of UTF-8 sources: the same rules, except that a string
// or a name takes every byte from 0x80 up as it comes, where the Shift-JIS
// rules take a lead byte with the byte after it (which could be the closing
// quote or a backslash there, and never is in UTF-8).
std::vector<std::string> Utf8LexicalGrammarText();

// The syntactic grammar ("Grammar" ... "@" and two trailing single-space lines).
std::vector<std::string> SyntaxGrammarText();

}  // namespace mevok
