// Shared helpers for the compiler tests: the shipped grammar with the program's
// node-class factory, lexing and parsing a text that stays alive with its
// tokens and tree, a compact tree form, the words of a compiled block and a
// message lookup that marks every translated key.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/lexer.h"
#include "compiler/node_factory.h"
#include "compiler/syntax_tree.h"
#include "compiler/grammar.h"
#include "runtime/function.h"
#include "runtime/msg.h"

namespace mevok::test {

inline TGrammar& Grammar() {
  static TGrammar yup;
  static const bool ready = [] {
    yup.onCreateList = NodeClassFactory;
    yup.Build();
    return true;
  }();
  (void)ready;
  return yup;
}

// "KIND:text" for every token.
inline std::vector<std::string> TokenStrings(const TTokenList& tokens) {
  std::vector<std::string> out;
  for (size_t i = 0; i < tokens.Count(); ++i)
    out.push_back(tokens.Item(i)->Kind() + ":" + tokens.Item(i)->Text());
  return out;
}

struct TParsed {
  std::unique_ptr<std::string> source;  // declared first: destroyed last
  std::unique_ptr<TTokenList> tokens;
  std::unique_ptr<TParseList> tree;
  int32_t ErrorOffset() const { return tokens->LastStartOffset(); }
};

// Lexes, drops comments and parses, as the compile driver does.
inline TParsed ParseScript(std::string text) {
  TParsed p;
  p.source = std::make_unique<std::string>(std::move(text));
  p.tokens = Grammar().Lex(*p.source);
  p.tokens->RemoveKind("COMM");
  p.tree = Grammar().Parse(*p.tokens);
  return p;
}

// The tree with the expression levels that hold only their operand collapsed
// into it, names and constants as their token, and opt/rep lists in brackets:
// "a = b + 1;" is G_ExprStatement(G_Expr([a =] G_AddExpr(b [+ 1])) ;).
inline std::string Compact(const TParseList& list);

inline std::string CompactItem(const TParseList& list, size_t i) {
  if (const TToken* t = list.Token(i)) return t->Text();
  return Compact(*list.List(i));
}

inline std::string Compact(const TParseList& list) {
  auto empty = [&](size_t i) { return list.List(i) && list.List(i)->Empty(); };
  const std::string name = list.ClassName();
  const bool chain = name == "G_RVal" || name == "G_OrEx" || name == "G_AndEx" || name == "G_CompEx" ||
                     name == "G_ASEx" || name == "G_IsEx" || name == "G_IncEx" || name == "G_LVal" ||
                     name == "G_ResourceVal";
  if (chain && empty(1)) return CompactItem(list, 0);
  if ((name == "G_Expr" || name == "G_MDEx") && empty(0)) return CompactItem(list, 1);
  if (name == "G_LValE" && empty(1)) return CompactItem(list, 0);
  if (name == "G_Const") return CompactItem(list, 0);
  const bool bracket = name == "G_Err";
  std::string out = bracket ? "[" : name + "(";
  for (size_t i = 0; i < list.Count(); ++i) out += (i ? " " : "") + CompactItem(list, i);
  return out + (bracket ? "]" : ")");
}

// The words of a compiled block.
inline std::vector<uint32_t> Words(const TCodeBlock& info) {
  return {info.Code(), info.Code() + info.Length() / 4};
}

// Message lookup that marks every translated key, so tests see what went
// through it; the default lookup is back when it goes out of scope.
class TMarkedMessages {
 public:
  TMarkedMessages() {
    SetMessageLookup([](std::string_view key) { return "<" + std::string(key) + ">"; });
  }
  ~TMarkedMessages() { SetMessageLookup({}); }
};

}  // namespace mevok::test
