// The syntax-tree classes: one per grammar rule, made by the node-class factory
// and filled by the parser. The accessors name the items of each rule (numbered
// from 0; "opt" is a list that is empty or holds the parts shown, "rep" a flat
// list of the repeated items; both are G_Err lists). A missing part gives null.
#pragma once
#include <string>
#include <vector>

#include "lexer.h"
#include "result_list.h"

namespace mevok {

class TNormalFunction;

// Gives each syntax-tree class its own fresh instances and its name.
template <class Self>
class TSyntaxNode : public TResList {
 public:
  std::unique_ptr<TResultList> NewInstance() const override { return std::make_unique<Self>(); }
  const char* ClassName() const override { return Self::kClassName; }
};

// 0: first operand; 1: rep of (operator token, operand). Operand 0 is the
// first; operator k stands before operand k.
template <class Self>
class TOperatorLevel : public TSyntaxNode<Self> {
 public:
  size_t OperandCount() const { return 1 + (Rest() ? Rest()->Count() / 2 : 0); }
  TResList* Operand(size_t k) const {
    return k == 0 ? this->template ListAs<TResList>(0) : (Rest() ? Rest()->template ListAs<TResList>(2 * k - 1) : nullptr);
  }
  TLexElem* Operator(size_t k) const { return k > 0 && Rest() ? Rest()->Token(2 * k - 2) : nullptr; }
  TResultList* Rest() const { return this->List(1); }
};

class G_Expr;
class G_LVal;
class G_ResourceVal;
class G_ArgList;
class G_VArgList;
class G_VarBlock;

// 0: G_Extends; 1: rep of declarations and statements.
class G_Program final : public TSyntaxNode<G_Program> {
 public:
  static constexpr const char* kClassName = "G_Program";
  int32_t Compile(TContext& c) override;

  class G_Extends* Extends() const;
  TResultList* Items() const { return List(1); }
};

// Empty, or 0: "extends"; 1: G_ResourceVal; 2: ";".
class G_Extends final : public TSyntaxNode<G_Extends> {
 public:
  static constexpr const char* kClassName = "G_Extends";
  int32_t Compile(TContext& c) override;

  bool Present() const { return !Empty(); }
  G_ResourceVal* SuperClass() const;
};

// Choice nodes: never produced by parsing (the choice passes on its alternative).
class G_Sentence final : public TSyntaxNode<G_Sentence> {
 public:
  static constexpr const char* kClassName = "G_Sentence";
  int32_t Compile(TContext& c) override;

};
class G_Una final : public TSyntaxNode<G_Una> {
 public:
  static constexpr const char* kClassName = "G_Una";
  int32_t Compile(TContext& c) override;

};
class G_This final : public TSyntaxNode<G_This> {
 public:
  static constexpr const char* kClassName = "G_This";
  int32_t Compile(TContext& c) override;

};

// 0: G_Expr; 1: ";" (the statement's position).
class G_ExprS final : public TSyntaxNode<G_ExprS> {
 public:
  static constexpr const char* kClassName = "G_ExprS";
  int32_t Compile(TContext& c) override;

  G_Expr* Expression() const;
  TLexElem* Semicolon() const { return Token(1); }
};

// 0: opt (0: G_LVal; 1: "=", "+=" or "-="); 1: G_RVal.
class G_Expr final : public TSyntaxNode<G_Expr> {
 public:
  static constexpr const char* kClassName = "G_Expr";
  int32_t Compile(TContext& c) override;

  G_LVal* Target() const;
  TLexElem* AssignOp() const { return List(0) ? List(0)->Token(1) : nullptr; }
  class G_RVal* Value() const;
};

class G_RVal final : public TOperatorLevel<G_RVal> {  // "||"
 public:
  static constexpr const char* kClassName = "G_RVal";
  int32_t Compile(TContext& c) override;

};
class G_OrEx final : public TOperatorLevel<G_OrEx> {  // "&&"
 public:
  static constexpr const char* kClassName = "G_OrEx";
  int32_t Compile(TContext& c) override;

};
class G_AndEx final : public TOperatorLevel<G_AndEx> {  // the six comparisons
 public:
  static constexpr const char* kClassName = "G_AndEx";
  int32_t Compile(TContext& c) override;

};
class G_CompEx final : public TOperatorLevel<G_CompEx> {  // "+", "-"
 public:
  static constexpr const char* kClassName = "G_CompEx";
  int32_t Compile(TContext& c) override;

};
class G_ASEx final : public TOperatorLevel<G_ASEx> {  // "*", "/", "%"
 public:
  static constexpr const char* kClassName = "G_ASEx";
  int32_t Compile(TContext& c) override;

};

// 0: G_CompEx; 1: opt (0: "is"; 1: G_ResourceVal).
class G_IsEx final : public TSyntaxNode<G_IsEx> {
 public:
  static constexpr const char* kClassName = "G_IsEx";
  int32_t Compile(TContext& c) override;

  TResList* Operand() const { return ListAs<TResList>(0); }
  G_ResourceVal* TestedClass() const;
};

// 0: G_LVal; 1: opt (0: "++" or "--").
class G_IncEx final : public TSyntaxNode<G_IncEx> {
 public:
  static constexpr const char* kClassName = "G_IncEx";
  int32_t Compile(TContext& c) override;

  G_LVal* Chain() const;
  TLexElem* PostfixOp() const { return List(1) ? List(1)->Token(0) : nullptr; }
};

// 0: opt (0: "-" or "!"); 1: G_IncEx, G_Const, G_Par or G_NewObj.
class G_MDEx final : public TSyntaxNode<G_MDEx> {
 public:
  static constexpr const char* kClassName = "G_MDEx";
  int32_t Compile(TContext& c) override;

  TLexElem* PrefixOp() const { return List(0) ? List(0)->Token(0) : nullptr; }
  TResList* Operand() const { return ListAs<TResList>(1); }
};

// 0: "("; 1: G_Expr; 2: ")".
class G_Par final : public TSyntaxNode<G_Par> {
 public:
  static constexpr const char* kClassName = "G_Par";
  int32_t Compile(TContext& c) override;

  G_Expr* Inner() const;
};

// 0: "null", NUM or STRING.
class G_Const final : public TSyntaxNode<G_Const> {
 public:
  static constexpr const char* kClassName = "G_Const";
  int32_t Compile(TContext& c) override;

  TLexElem* Value() const { return Token(0); }
};

// 0: "new"; 1: G_ResourceVal; 2: "("; 3: G_ArgList; 4: ")".
class G_NewObj final : public TSyntaxNode<G_NewObj> {
 public:
  static constexpr const char* kClassName = "G_NewObj";
  int32_t Compile(TContext& c) override;

  G_ResourceVal* ClassRef() const;
  G_ArgList* Args() const;
};

// 0: SYMBOL; 1: rep ("." SYMBOL).
class G_ResourceVal final : public TSyntaxNode<G_ResourceVal> {
 public:
  static constexpr const char* kClassName = "G_ResourceVal";
  int32_t Compile(TContext& c) override;

  // The names joined with dots, as written.
  std::string DottedName() const;
};

// 0: G_LValE; 1: rep ("." G_LValE). Element 0 is the first.
class G_LVal final : public TSyntaxNode<G_LVal> {
 public:
  static constexpr const char* kClassName = "G_LVal";
  int32_t Compile(TContext& c) override;

  size_t ElementCount() const { return 1 + (List(1) ? List(1)->Count() / 2 : 0); }
  class G_LValE* Element(size_t k) const;
};

// 0: SYMBOL or "constructor"; 1: opt (0: "("; 1: G_ArgList; 2: ")").
class G_LValE final : public TSyntaxNode<G_LValE> {
 public:
  static constexpr const char* kClassName = "G_LValE";
  int32_t Compile(TContext& c) override;

  TLexElem* Name() const { return Token(0); }
  bool HasArgs() const { return List(1) && !List(1)->Empty(); }
  G_ArgList* Args() const;
};

// Empty, or 0: G_Expr; 1: rep ("," G_Expr).
class G_ArgList final : public TSyntaxNode<G_ArgList> {
 public:
  static constexpr const char* kClassName = "G_ArgList";
  int32_t Compile(TContext& c) override;

  size_t ArgCount() const { return Empty() ? 0 : 1 + (List(1) ? List(1)->Count() / 2 : 0); }
  G_Expr* Arg(size_t k) const;
};

// 0: "{"; 1: rep of statements; 2: "}".
class G_Block final : public TSyntaxNode<G_Block> {
 public:
  static constexpr const char* kClassName = "G_Block";
  int32_t Compile(TContext& c) override;

  TResultList* Statements() const { return List(1); }
};

// 0: "while"; 1: "("; 2: G_Expr; 3: ")"; 4: statement.
class G_While final : public TSyntaxNode<G_While> {
 public:
  static constexpr const char* kClassName = "G_While";
  int32_t Compile(TContext& c) override;

  G_Expr* Condition() const;
  TResList* Body() const { return ListAs<TResList>(4); }
};

// 0: "for"; 1: "("; 2: init; 3: ";"; 4: condition; 5: ";"; 6: step; 7: ")"; 8: statement.
class G_For final : public TSyntaxNode<G_For> {
 public:
  static constexpr const char* kClassName = "G_For";
  int32_t Compile(TContext& c) override;

  G_Expr* Init() const;
  G_Expr* Condition() const;
  G_Expr* Step() const;
  TResList* Body() const { return ListAs<TResList>(8); }
};

// 0: "for"; 1: "("; 2: G_LVal; 3: "in"; 4: G_Expr; 5: ")"; 6: statement.
class G_Forin final : public TSyntaxNode<G_Forin> {
 public:
  static constexpr const char* kClassName = "G_Forin";
  int32_t Compile(TContext& c) override;

  G_LVal* Variable() const;
  G_Expr* Collection() const;
  TResList* Body() const { return ListAs<TResList>(6); }
};

// 0: "if"; 1: "("; 2: G_Expr; 3: ")"; 4: statement; 5: opt (0: "else"; 1: statement).
class G_If final : public TSyntaxNode<G_If> {
 public:
  static constexpr const char* kClassName = "G_If";
  int32_t Compile(TContext& c) override;

  G_Expr* Condition() const;
  TResList* Then() const { return ListAs<TResList>(4); }
  TResList* Else() const { return List(5) ? List(5)->ListAs<TResList>(1) : nullptr; }
};

// 0: "break"; 1: ";".
class G_Break final : public TSyntaxNode<G_Break> {
 public:
  static constexpr const char* kClassName = "G_Break";
  int32_t Compile(TContext& c) override;

};

// 0: "return"; 1: opt (0: G_Expr); 2: ";".
class G_Return final : public TSyntaxNode<G_Return> {
 public:
  static constexpr const char* kClassName = "G_Return";
  int32_t Compile(TContext& c) override;

  G_Expr* Value() const;
};

// 0: "function", "constructor" or "destructor"; 1: SYMBOL; 2: "("; 3: G_VArgList;
// 4: ")"; 5: G_VarBlock.
class G_FuncDecl final : public TSyntaxNode<G_FuncDecl> {
 public:
  static constexpr const char* kClassName = "G_FuncDecl";
  int32_t Compile(TContext& c) override;
  // The function made by the declaration pass, and its name's id; its body is
  // compiled into it.
  TNormalFunction* declared_ = nullptr;
  int32_t name_id_ = -1;

  TLexElem* Keyword() const { return Token(0); }
  TLexElem* Name() const { return Token(1); }
  G_VArgList* Params() const;
  G_VarBlock* Body() const;
};

// 0: "native"; 1: SYMBOL; 2: ";".
class G_NativeDecl final : public TSyntaxNode<G_NativeDecl> {
 public:
  static constexpr const char* kClassName = "G_NativeDecl";
  int32_t Compile(TContext& c) override;

  TLexElem* Name() const { return Token(1); }
};

// Empty, or 0: SYMBOL; 1: rep ("," SYMBOL).
class G_VArgList final : public TSyntaxNode<G_VArgList> {
 public:
  static constexpr const char* kClassName = "G_VArgList";
  int32_t Compile(TContext& c) override;

  std::vector<TLexElem*> Names() const;
};

// 0: "{"; 1: rep of G_VarDecl; 2: rep of statements; 3: "}".
class G_VarBlock final : public TSyntaxNode<G_VarBlock> {
 public:
  static constexpr const char* kClassName = "G_VarBlock";
  int32_t Compile(TContext& c) override;

  TResultList* Declarations() const { return List(1); }
  TResultList* Statements() const { return List(2); }
};

// 0: "var"; 1: G_VArgList; 2: ";".
class G_VarDecl final : public TSyntaxNode<G_VarDecl> {
 public:
  static constexpr const char* kClassName = "G_VarDecl";
  int32_t Compile(TContext& c) override;

  G_VArgList* Names() const { return ListAs<G_VArgList>(1); }
};

// Opt and rep lists, and every grammar node without a class of its own.
class G_Err final : public TSyntaxNode<G_Err> {
 public:
  static constexpr const char* kClassName = "G_Err";
  int32_t Compile(TContext& c) override;

};

// Byte offset of a token from the start of its source.
inline int32_t SourceOffset(const TLexElem* token, const char* source_start) {
  return token ? static_cast<int32_t>(token->Start() - source_start) : 0;
}

}  // namespace mevok
