/*
 * Turns a grammar rule name into a new syntax-tree node through a constant table of names and
 * creation functions. NodeClassFactory passes on the getter's name, CreateNodeClass scans the
 * table and calls the matching row's function, and the node returns in the getter's result. Calls
 * share no changing state, so their order is free.
 */
#include "node_factory.h"

#include "syntax_tree.h"

namespace mevok {

namespace {

// Gives the creators of all node classes one signature, so that a single function pointer type
// fits every table row.
template <class T>
std::unique_ptr<TSyntaxNodeBase> Make() {
  return std::make_unique<T>();
}

// The row alone binds rule and class, whose names may mislead: RVal creates a G_OrExpr, OrEx a
// G_AndExpr.
struct TNodeClass {
  std::string_view rule;
  std::unique_ptr<TSyntaxNodeBase> (*create)();
};

// One row per grammar rule with a class of its own.
constexpr TNodeClass kNodeClasses[] = {
    {"Program", Make<G_Program>},
    {"Extends", Make<G_Extends>},
    {"Sentence", Make<G_Sentence>},
    {"ExprS", Make<G_ExprStatement>},
    {"Expr", Make<G_Expr>},
    {"RVal", Make<G_OrExpr>},
    {"OrEx", Make<G_AndExpr>},
    {"AndEx", Make<G_CompareExpr>},
    {"CompEx", Make<G_AddExpr>},
    {"IsEx", Make<G_IsExpr>},
    {"ASEx", Make<G_MulExpr>},
    {"IncEx", Make<G_IncrementExpr>},
    {"MDEx", Make<G_UnaryExpr>},
    {"Una", Make<G_Una>},
    {"Par", Make<G_Paren>},
    {"Const", Make<G_Const>},
    {"This", Make<G_This>},
    {"NewObj", Make<G_NewObj>},
    {"ResourceVal", Make<G_ResourceVal>},
    {"LVal", Make<G_LValue>},
    {"LValE", Make<G_LValueElement>},
    {"ArgList", Make<G_ArgList>},
    {"Block", Make<G_Block>},
    {"While", Make<G_While>},
    {"For", Make<G_For>},
    {"Forin", Make<G_ForIn>},
    {"If", Make<G_If>},
    {"Break", Make<G_Break>},
    {"Return", Make<G_Return>},
    {"FuncDecl", Make<G_FuncDecl>},
    {"NativeDecl", Make<G_NativeDecl>},
    {"VArgList", Make<G_ParamList>},
    {"VarBlock", Make<G_VarBlock>},
    {"VarDecl", Make<G_VarDecl>},
    {"Comment", Make<TSyntaxNodeBase>},  // comments compile to nothing
};

}  // namespace

std::unique_ptr<TSyntaxNodeBase> CreateNodeClass(std::string_view name) {
  // The first matching row wins, so a duplicate further down would have no effect.
  for (const TNodeClass& c : kNodeClasses)
    if (c.rule == name) return c.create();
  return std::make_unique<G_PlainList>();
}

void NodeClassFactory(TSyntaxNodeGetter* p) { p->result = CreateNodeClass(p->name); }

}  // namespace mevok
