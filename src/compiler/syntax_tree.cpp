/*
 * Gives the syntax-tree classes typed access to their parts by translating each grammar position
 * into an item lookup. Nothing is cached or changed: each call reads the list the parser filled.
 * The positions must match the grammar, because an item of another class comes back as null, just
 * like a missing one.
 */
#include "syntax_tree.h"

namespace mevok {

namespace {

// Item i of the opt or rep list that is item `index` of `list`, as T.
template <class T>
T* SubItem(const TParseList& list, size_t index, size_t i) {
  const TParseList* opt = list.List(index);
  return opt ? opt->ListAs<T>(i) : nullptr;
}

}  // namespace

G_Extends* G_Program::Extends() const { return ListAs<G_Extends>(0); }
G_ResourceVal* G_Extends::SuperClass() const { return ListAs<G_ResourceVal>(1); }
G_Expr* G_ExprStatement::Expression() const { return ListAs<G_Expr>(0); }
// Null for an expression without an assignment, whose optional list is empty.
G_LValue* G_Expr::Target() const { return SubItem<G_LValue>(*this, 0, 0); }
G_OrExpr* G_Expr::Value() const { return ListAs<G_OrExpr>(1); }
G_ResourceVal* G_IsExpr::TestedClass() const { return SubItem<G_ResourceVal>(*this, 1, 1); }
G_LValue* G_IncrementExpr::Chain() const { return ListAs<G_LValue>(0); }
G_Expr* G_Paren::Inner() const { return ListAs<G_Expr>(1); }
G_ResourceVal* G_NewObj::ClassRef() const { return ListAs<G_ResourceVal>(1); }
G_ArgList* G_NewObj::Args() const { return ListAs<G_ArgList>(3); }
// Null when the element has no parentheses, whereas an empty pair gives an argument list with a
// count of 0.
G_ArgList* G_LValueElement::Args() const { return SubItem<G_ArgList>(*this, 1, 1); }
G_Expr* G_While::Condition() const { return ListAs<G_Expr>(2); }
G_Expr* G_For::Init() const { return ListAs<G_Expr>(2); }
G_Expr* G_For::Condition() const { return ListAs<G_Expr>(4); }
G_Expr* G_For::Step() const { return ListAs<G_Expr>(6); }
G_LValue* G_ForIn::Variable() const { return ListAs<G_LValue>(2); }
G_Expr* G_ForIn::Collection() const { return ListAs<G_Expr>(4); }
G_Expr* G_If::Condition() const { return ListAs<G_Expr>(2); }
G_Expr* G_Return::Value() const { return SubItem<G_Expr>(*this, 1, 0); }
G_ParamList* G_FuncDecl::Params() const { return ListAs<G_ParamList>(3); }
G_VarBlock* G_FuncDecl::Body() const { return ListAs<G_VarBlock>(5); }

G_LValueElement* G_LValue::Element(size_t k) const {
  // The repeated part alternates dots and elements, so element 1 is at index 1 and element 2 at
  // index 3.
  return k == 0 ? ListAs<G_LValueElement>(0) : SubItem<G_LValueElement>(*this, 1, 2 * k - 1);
}

G_Expr* G_ArgList::Arg(size_t k) const {
  return k == 0 ? ListAs<G_Expr>(0) : SubItem<G_Expr>(*this, 1, 2 * k - 1);
}

std::string G_ResourceVal::DottedName() const {
  std::string name;
  if (const TToken* first = Token(0)) name = first->Text();
  // The dots are tokens of this list too, so appending all of them restores a name such as a.b.c.
  if (const TParseList* rest = List(1))
    for (size_t i = 0; i < rest->Count(); ++i)
      if (const TToken* t = rest->Token(i)) name += t->View();
  return name;
}

std::vector<TToken*> G_ParamList::Names() const {
  std::vector<TToken*> names;
  if (TToken* first = Token(0)) names.push_back(first);
  // Starts at 1 and steps by 2 to pass over the commas: for "a, b, c" the list holds comma, b,
  // comma, c.
  if (const TParseList* rest = List(1))
    for (size_t i = 1; i < rest->Count(); i += 2)
      if (TToken* t = rest->Token(i)) names.push_back(t);
  return names;
}

}  // namespace mevok
