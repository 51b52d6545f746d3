#include "node_factory.h"

#include "syntax_tree.h"

namespace mevok {

namespace {

template <class T>
std::unique_ptr<TResList> Make() {
  return std::make_unique<T>();
}

struct TNodeClass {
  std::string_view rule;
  std::unique_ptr<TResList> (*create)();
};

// One row per grammar rule with a class of its own.
constexpr TNodeClass kNodeClasses[] = {
    {"Program", Make<G_Program>},
    {"Extends", Make<G_Extends>},
    {"Sentence", Make<G_Sentence>},
    {"ExprS", Make<G_ExprS>},
    {"Expr", Make<G_Expr>},
    {"RVal", Make<G_RVal>},
    {"OrEx", Make<G_OrEx>},
    {"AndEx", Make<G_AndEx>},
    {"CompEx", Make<G_CompEx>},
    {"IsEx", Make<G_IsEx>},
    {"ASEx", Make<G_ASEx>},
    {"IncEx", Make<G_IncEx>},
    {"MDEx", Make<G_MDEx>},
    {"Una", Make<G_Una>},
    {"Par", Make<G_Par>},
    {"Const", Make<G_Const>},
    {"This", Make<G_This>},
    {"NewObj", Make<G_NewObj>},
    {"ResourceVal", Make<G_ResourceVal>},
    {"LVal", Make<G_LVal>},
    {"LValE", Make<G_LValE>},
    {"ArgList", Make<G_ArgList>},
    {"Block", Make<G_Block>},
    {"While", Make<G_While>},
    {"For", Make<G_For>},
    {"Forin", Make<G_Forin>},
    {"If", Make<G_If>},
    {"Break", Make<G_Break>},
    {"Return", Make<G_Return>},
    {"FuncDecl", Make<G_FuncDecl>},
    {"NativeDecl", Make<G_NativeDecl>},
    {"VArgList", Make<G_VArgList>},
    {"VarBlock", Make<G_VarBlock>},
    {"VarDecl", Make<G_VarDecl>},
    {"Comment", Make<TResList>},  // comments compile to nothing
};

}  // namespace

std::unique_ptr<TResList> CreateNodeClass(std::string_view name) {
  for (const TNodeClass& c : kNodeClasses)
    if (c.rule == name) return c.create();
  return std::make_unique<G_Err>();
}

void NodeClassFactory(PResListGetter p) { p->result = CreateNodeClass(p->name); }

}  // namespace mevok
