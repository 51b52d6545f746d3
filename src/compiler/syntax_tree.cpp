#include "syntax_tree.h"

namespace mevok {

namespace {

// Item i of the opt or rep list that is item `index` of `list`, as T.
template <class T>
T* SubItem(const TResultList& list, size_t index, size_t i) {
  const TResultList* opt = list.List(index);
  return opt ? opt->ListAs<T>(i) : nullptr;
}

}  // namespace

G_Extends* G_Program::Extends() const { return ListAs<G_Extends>(0); }
G_ResourceVal* G_Extends::SuperClass() const { return ListAs<G_ResourceVal>(1); }
G_Expr* G_ExprS::Expression() const { return ListAs<G_Expr>(0); }
G_LVal* G_Expr::Target() const { return SubItem<G_LVal>(*this, 0, 0); }
G_RVal* G_Expr::Value() const { return ListAs<G_RVal>(1); }
G_ResourceVal* G_IsEx::TestedClass() const { return SubItem<G_ResourceVal>(*this, 1, 1); }
G_LVal* G_IncEx::Chain() const { return ListAs<G_LVal>(0); }
G_Expr* G_Par::Inner() const { return ListAs<G_Expr>(1); }
G_ResourceVal* G_NewObj::ClassRef() const { return ListAs<G_ResourceVal>(1); }
G_ArgList* G_NewObj::Args() const { return ListAs<G_ArgList>(3); }
G_ArgList* G_LValE::Args() const { return SubItem<G_ArgList>(*this, 1, 1); }
G_Expr* G_While::Condition() const { return ListAs<G_Expr>(2); }
G_Expr* G_For::Init() const { return ListAs<G_Expr>(2); }
G_Expr* G_For::Condition() const { return ListAs<G_Expr>(4); }
G_Expr* G_For::Step() const { return ListAs<G_Expr>(6); }
G_LVal* G_Forin::Variable() const { return ListAs<G_LVal>(2); }
G_Expr* G_Forin::Collection() const { return ListAs<G_Expr>(4); }
G_Expr* G_If::Condition() const { return ListAs<G_Expr>(2); }
G_Expr* G_Return::Value() const { return SubItem<G_Expr>(*this, 1, 0); }
G_VArgList* G_FuncDecl::Params() const { return ListAs<G_VArgList>(3); }
G_VarBlock* G_FuncDecl::Body() const { return ListAs<G_VarBlock>(5); }

G_LValE* G_LVal::Element(size_t k) const {
  return k == 0 ? ListAs<G_LValE>(0) : SubItem<G_LValE>(*this, 1, 2 * k - 1);
}

G_Expr* G_ArgList::Arg(size_t k) const {
  return k == 0 ? ListAs<G_Expr>(0) : SubItem<G_Expr>(*this, 1, 2 * k - 1);
}

std::string G_ResourceVal::DottedName() const {
  std::string name;
  if (const TLexElem* first = Token(0)) name = first->Text();
  if (const TResultList* rest = List(1))
    for (size_t i = 0; i < rest->Count(); ++i)
      if (const TLexElem* t = rest->Token(i)) name += t->View();
  return name;
}

std::vector<TLexElem*> G_VArgList::Names() const {
  std::vector<TLexElem*> names;
  if (TLexElem* first = Token(0)) names.push_back(first);
  if (const TResultList* rest = List(1))
    for (size_t i = 1; i < rest->Count(); i += 2)
      if (TLexElem* t = rest->Token(i)) names.push_back(t);
  return names;
}

}  // namespace mevok
