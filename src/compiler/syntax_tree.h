// The syntax-tree classes: one per grammar rule, made by the node-class factory
// and filled by the parser. The accessors name the items of each rule (numbered
// from 0; "opt" is a list that is empty or holds the parts shown, "rep" a flat
// list of the repeated items; both are G_PlainList lists). A missing part gives null.
#pragma once
#include <string>
#include <vector>

#include "lexer.h"
#include "parse_list.h"

namespace mevok {

class TNormalFunction;

// Gives each syntax-tree class its own fresh instances and its name.
template <class Self>
class TSyntaxNode : public TSyntaxNodeBase {
 public:
  std::unique_ptr<TParseList> NewInstance() const override { return std::make_unique<Self>(); }
  const char* ClassName() const override { return Self::kClassName; }
};

// 0: first operand; 1: rep of (operator token, operand). Operand 0 is the
// first; operator k stands before operand k.
template <class Self>
class TOperatorLevel : public TSyntaxNode<Self> {
 public:
  size_t OperandCount() const { return 1 + (Rest() ? Rest()->Count() / 2 : 0); }
  TSyntaxNodeBase* Operand(size_t k) const {
    return k == 0 ? this->template ListAs<TSyntaxNodeBase>(0) : (Rest() ? Rest()->template ListAs<TSyntaxNodeBase>(2 * k - 1) : nullptr);
  }
  TToken* Operator(size_t k) const { return k > 0 && Rest() ? Rest()->Token(2 * k - 2) : nullptr; }
  TParseList* Rest() const { return this->List(1); }
};

class G_Expr;
class G_LValue;
class G_ResourceVal;
class G_ArgList;
class G_ParamList;
class G_VarBlock;

// 0: G_Extends; 1: rep of declarations and statements.
class G_Program final : public TSyntaxNode<G_Program> {
 public:
  static constexpr const char* kClassName = "G_Program";
  int32_t Compile(TContext& c) override;

  class G_Extends* Extends() const;
  TParseList* Items() const { return List(1); }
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
class G_ExprStatement final : public TSyntaxNode<G_ExprStatement> {
 public:
  static constexpr const char* kClassName = "G_ExprS";
  int32_t Compile(TContext& c) override;

  G_Expr* Expression() const;
  TToken* Semicolon() const { return Token(1); }
};

// 0: opt (0: G_LValue; 1: "=", "+=" or "-="); 1: G_OrExpr.
class G_Expr final : public TSyntaxNode<G_Expr> {
 public:
  static constexpr const char* kClassName = "G_Expr";
  int32_t Compile(TContext& c) override;

  G_LValue* Target() const;
  TToken* AssignOp() const { return List(0) ? List(0)->Token(1) : nullptr; }
  class G_OrExpr* Value() const;
};

class G_OrExpr final : public TOperatorLevel<G_OrExpr> {  // "||"
 public:
  static constexpr const char* kClassName = "G_RVal";
  int32_t Compile(TContext& c) override;

};
class G_AndExpr final : public TOperatorLevel<G_AndExpr> {  // "&&"
 public:
  static constexpr const char* kClassName = "G_OrEx";
  int32_t Compile(TContext& c) override;

};
class G_CompareExpr final : public TOperatorLevel<G_CompareExpr> {  // the six comparisons
 public:
  static constexpr const char* kClassName = "G_AndEx";
  int32_t Compile(TContext& c) override;

};
class G_AddExpr final : public TOperatorLevel<G_AddExpr> {  // "+", "-"
 public:
  static constexpr const char* kClassName = "G_CompEx";
  int32_t Compile(TContext& c) override;

};
class G_MulExpr final : public TOperatorLevel<G_MulExpr> {  // "*", "/", "%"
 public:
  static constexpr const char* kClassName = "G_ASEx";
  int32_t Compile(TContext& c) override;

};

// 0: G_AddExpr; 1: opt (0: "is"; 1: G_ResourceVal).
class G_IsExpr final : public TSyntaxNode<G_IsExpr> {
 public:
  static constexpr const char* kClassName = "G_IsEx";
  int32_t Compile(TContext& c) override;

  TSyntaxNodeBase* Operand() const { return ListAs<TSyntaxNodeBase>(0); }
  G_ResourceVal* TestedClass() const;
};

// 0: G_LValue; 1: opt (0: "++" or "--").
class G_IncrementExpr final : public TSyntaxNode<G_IncrementExpr> {
 public:
  static constexpr const char* kClassName = "G_IncEx";
  int32_t Compile(TContext& c) override;

  G_LValue* Chain() const;
  TToken* PostfixOp() const { return List(1) ? List(1)->Token(0) : nullptr; }
};

// 0: opt (0: "-" or "!"); 1: G_IncrementExpr, G_Const, G_Paren or G_NewObj.
class G_UnaryExpr final : public TSyntaxNode<G_UnaryExpr> {
 public:
  static constexpr const char* kClassName = "G_MDEx";
  int32_t Compile(TContext& c) override;

  TToken* PrefixOp() const { return List(0) ? List(0)->Token(0) : nullptr; }
  TSyntaxNodeBase* Operand() const { return ListAs<TSyntaxNodeBase>(1); }
};

// 0: "("; 1: G_Expr; 2: ")".
class G_Paren final : public TSyntaxNode<G_Paren> {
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

  TToken* Value() const { return Token(0); }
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

// 0: G_LValueElement; 1: rep ("." G_LValueElement). Element 0 is the first.
class G_LValue final : public TSyntaxNode<G_LValue> {
 public:
  static constexpr const char* kClassName = "G_LVal";
  int32_t Compile(TContext& c) override;

  size_t ElementCount() const { return 1 + (List(1) ? List(1)->Count() / 2 : 0); }
  class G_LValueElement* Element(size_t k) const;
};

// 0: SYMBOL or "constructor"; 1: opt (0: "("; 1: G_ArgList; 2: ")").
class G_LValueElement final : public TSyntaxNode<G_LValueElement> {
 public:
  static constexpr const char* kClassName = "G_LValE";
  int32_t Compile(TContext& c) override;

  TToken* Name() const { return Token(0); }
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

  TParseList* Statements() const { return List(1); }
};

// 0: "while"; 1: "("; 2: G_Expr; 3: ")"; 4: statement.
class G_While final : public TSyntaxNode<G_While> {
 public:
  static constexpr const char* kClassName = "G_While";
  int32_t Compile(TContext& c) override;

  G_Expr* Condition() const;
  TSyntaxNodeBase* Body() const { return ListAs<TSyntaxNodeBase>(4); }
};

// 0: "for"; 1: "("; 2: init; 3: ";"; 4: condition; 5: ";"; 6: step; 7: ")"; 8: statement.
class G_For final : public TSyntaxNode<G_For> {
 public:
  static constexpr const char* kClassName = "G_For";
  int32_t Compile(TContext& c) override;

  G_Expr* Init() const;
  G_Expr* Condition() const;
  G_Expr* Step() const;
  TSyntaxNodeBase* Body() const { return ListAs<TSyntaxNodeBase>(8); }
};

// 0: "for"; 1: "("; 2: G_LValue; 3: "in"; 4: G_Expr; 5: ")"; 6: statement.
class G_ForIn final : public TSyntaxNode<G_ForIn> {
 public:
  static constexpr const char* kClassName = "G_Forin";
  int32_t Compile(TContext& c) override;

  G_LValue* Variable() const;
  G_Expr* Collection() const;
  TSyntaxNodeBase* Body() const { return ListAs<TSyntaxNodeBase>(6); }
};

// 0: "if"; 1: "("; 2: G_Expr; 3: ")"; 4: statement; 5: opt (0: "else"; 1: statement).
class G_If final : public TSyntaxNode<G_If> {
 public:
  static constexpr const char* kClassName = "G_If";
  int32_t Compile(TContext& c) override;

  G_Expr* Condition() const;
  TSyntaxNodeBase* Then() const { return ListAs<TSyntaxNodeBase>(4); }
  TSyntaxNodeBase* Else() const { return List(5) ? List(5)->ListAs<TSyntaxNodeBase>(1) : nullptr; }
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

// 0: "function", "constructor" or "destructor"; 1: SYMBOL; 2: "("; 3: G_ParamList;
// 4: ")"; 5: G_VarBlock.
class G_FuncDecl final : public TSyntaxNode<G_FuncDecl> {
 public:
  static constexpr const char* kClassName = "G_FuncDecl";
  int32_t Compile(TContext& c) override;
  // The function made by the declaration pass, and its name's id; its body is
  // compiled into it.
  TNormalFunction* declared_ = nullptr;
  int32_t name_id_ = -1;

  TToken* Keyword() const { return Token(0); }
  TToken* Name() const { return Token(1); }
  G_ParamList* Params() const;
  G_VarBlock* Body() const;
};

// 0: "native"; 1: SYMBOL; 2: ";".
class G_NativeDecl final : public TSyntaxNode<G_NativeDecl> {
 public:
  static constexpr const char* kClassName = "G_NativeDecl";
  int32_t Compile(TContext& c) override;

  TToken* Name() const { return Token(1); }
};

// Empty, or 0: SYMBOL; 1: rep ("," SYMBOL).
class G_ParamList final : public TSyntaxNode<G_ParamList> {
 public:
  static constexpr const char* kClassName = "G_VArgList";
  int32_t Compile(TContext& c) override;

  std::vector<TToken*> Names() const;
};

// 0: "{"; 1: rep of G_VarDecl; 2: rep of statements; 3: "}".
class G_VarBlock final : public TSyntaxNode<G_VarBlock> {
 public:
  static constexpr const char* kClassName = "G_VarBlock";
  int32_t Compile(TContext& c) override;

  TParseList* Declarations() const { return List(1); }
  TParseList* Statements() const { return List(2); }
};

// 0: "var"; 1: G_ParamList; 2: ";".
class G_VarDecl final : public TSyntaxNode<G_VarDecl> {
 public:
  static constexpr const char* kClassName = "G_VarDecl";
  int32_t Compile(TContext& c) override;

  G_ParamList* Names() const { return ListAs<G_ParamList>(1); }
};

// Opt and rep lists, and every grammar node without a class of its own.
class G_PlainList final : public TSyntaxNode<G_PlainList> {
 public:
  static constexpr const char* kClassName = "G_Err";
  int32_t Compile(TContext& c) override;

};

// Byte offset of a token from the start of its source.
inline int32_t SourceOffset(const TToken* token, const char* source_start) {
  return token ? static_cast<int32_t>(token->Start() - source_start) : 0;
}

}  // namespace mevok
