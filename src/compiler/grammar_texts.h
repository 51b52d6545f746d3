// The two grammar texts the grammar component is loaded with, exactly as stored.
#pragma once
#include <string>
#include <vector>

namespace mevok {

// The lexical grammar ("Lexical" ... "@"), one element per text line.
std::vector<std::string> LexicalGrammarText();

// The syntactic grammar ("Grammar" ... "@" and two trailing single-space lines).
std::vector<std::string> SyntaxGrammarText();

}  // namespace mevok
