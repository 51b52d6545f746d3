/*
 * Parses scripts and compares the resulting trees, printed as text, with expected shapes; a
 * rejected script is judged by its null tree and by the offset of the token consumed last. Tables
 * of text and shape cover statements and expressions, and single tests cover accessors, freed
 * objects, deep nesting and long input. A second, plain backtracking parser walks the same grammar
 * and must agree with the real one on trees and error offsets. A grammar change therefore reaches
 * both parsers by itself, while the shapes written here have to be changed by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/parser.h"
#include "compiler/tree_dump.h"
#include "compiler_test_support.h"

namespace mevok::test {
namespace {

// A failed parse comes back as text with its offset, so a mismatch shows where parsing stopped and
// a null tree is not dereferenced.
std::string Shape(const std::string& text) {
  TParsed p = ParseScript(text);
  return p.tree ? Compact(*p.tree) : "syntax error at " + std::to_string(p.ErrorOffset());
}

// The compact form of the only statement or declaration of the text.
std::string StatementShape(const std::string& text) {
  TParsed p = ParseScript(text);
  if (!p.tree) return "syntax error at " + std::to_string(p.ErrorOffset());
  // Item 0 of the program node is its extends part, item 1 the list of declarations and
  // statements. The count check keeps a text that splits into two statements from passing on the
  // shape of its first.
  const TParseList* items = p.tree->List(1);
  if (!items || items->Count() != 1) return "not one statement";
  return CompactItem(*items, 0);
}

TEST(Parser, SingleAssignmentHasTheFullShape) {
  TParsed p = ParseScript("x = 1;");
  ASSERT_NE(p.tree, nullptr);
  // An optional or repeated part that matched nothing still leaves an empty list in the tree, so
  // the items after it keep their indices.
  const std::string empty = "G_Err()";
  const std::string operand = "G_MDEx(G_Err() G_Const(1))";
  std::string value = operand;
  // Named from the inside out: the first round gives G_ASEx(G_MDEx(G_Err() G_Const(1)) G_Err()),
  // the last puts G_RVal outermost. The order has to follow the nesting of the grammar.
  for (const char* level : {"G_ASEx", "G_CompEx", "G_IsEx", "G_AndEx", "G_OrEx", "G_RVal"})
    value = std::string(level) + "(" + value + " " + empty + ")";
  // The full dump keeps what the compact form shortens: there G_Err lists print as square
  // brackets, and expression levels that merely pass on a single operand are left out, so this
  // whole statement would shrink to G_ExprS(G_Expr([x =] 1) ;).
  EXPECT_EQ(DumpTree(*p.tree), "G_Program(G_Extends() G_Err(G_ExprS(G_Expr(G_Err(G_LVal(G_LValE(x G_Err()) G_Err()) =) " +
                                   value + ") ;)))");
}

TEST(Parser, EmptyAndCommentOnlyTextsParse) {
  EXPECT_EQ(Shape(""), "G_Program(G_Extends() [])");
  EXPECT_EQ(Shape("// nothing\n/* at all */"), "G_Program(G_Extends() [])");
  EXPECT_EQ(Shape("extends A.B; x;"), "G_Program(G_Extends(extends G_ResourceVal(A [. B]) ;) [G_ExprS(x ;)])");
  EXPECT_EQ(Shape("native n; function f() { } x;"),
            "G_Program(G_Extends() [G_NativeDecl(native n ;) G_FuncDecl(function f ( G_VArgList() ) "
            "G_VarBlock({ [] [] })) G_ExprS(x ;)])");
}

struct ShapeCase {
  std::string text;
  std::string shape;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the script text as the
// parameter of a failing case instead of the bytes of the struct.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.text; }

class StatementTable : public testing::TestWithParam<ShapeCase> {};

TEST_P(StatementTable, ParsesToTheShape) { EXPECT_EQ(StatementShape(GetParam().text), GetParam().shape) << GetParam().text; }

// Empty brackets mark an optional part that is absent, such as the value of a bare return. In the
// nested if, the else sits in the inner node and the outer one ends in [], which pins the else to
// the nearest if. A G_VarBlock holds two lists, declarations first and then statements, so an
// empty body prints as { [] [] }.
INSTANTIATE_TEST_SUITE_P(
    Statements, StatementTable,
    testing::Values(
        ShapeCase{"x;", "G_ExprS(x ;)"},
        ShapeCase{"x += 1;", "G_ExprS(G_Expr([x +=] 1) ;)"},
        ShapeCase{"x -= 1;", "G_ExprS(G_Expr([x -=] 1) ;)"},
        ShapeCase{"{ x; }", "G_Block({ [G_ExprS(x ;)] })"},
        ShapeCase{"{ }", "G_Block({ [] })"},
        ShapeCase{"while (a) b;", "G_While(while ( a ) G_ExprS(b ;))"},
        ShapeCase{"for (i = 0; i < 3; i++) b;",
                  "G_For(for ( G_Expr([i =] 0) ; G_AndEx(i [< 3]) ; G_IncEx(i [++]) ) G_ExprS(b ;))"},
        ShapeCase{"for (v in list) b;", "G_Forin(for ( v in list ) G_ExprS(b ;))"},
        ShapeCase{"for (o.v in f(1)) {}", "G_Forin(for ( G_LVal(o [. v]) in G_LValE(f [( G_ArgList(1 []) )]) ) G_Block({ [] }))"},
        ShapeCase{"if (a) b; else c;", "G_If(if ( a ) G_ExprS(b ;) [else G_ExprS(c ;)])"},
        ShapeCase{"if (a) b;", "G_If(if ( a ) G_ExprS(b ;) [])"},
        ShapeCase{"if (a) if (b) c; else d;", "G_If(if ( a ) G_If(if ( b ) G_ExprS(c ;) [else G_ExprS(d ;)]) [])"},
        ShapeCase{"return;", "G_Return(return [] ;)"},
        ShapeCase{"return a;", "G_Return(return [a] ;)"},
        ShapeCase{"break;", "G_Break(break ;)"},
        ShapeCase{"// c\nbreak;", "G_Break(break ;)"},
        ShapeCase{"native n;", "G_NativeDecl(native n ;)"},
        ShapeCase{"function f(a, b) { var c; var d, e; c = a; }",
                  "G_FuncDecl(function f ( G_VArgList(a [, b]) ) G_VarBlock({ [G_VarDecl(var G_VArgList(c []) ;) "
                  "G_VarDecl(var G_VArgList(d [, e]) ;)] [G_ExprS(G_Expr([c =] a) ;)] }))"},
        ShapeCase{"constructor c() { }", "G_FuncDecl(constructor c ( G_VArgList() ) G_VarBlock({ [] [] }))"},
        ShapeCase{"destructor d(x) { return; }",
                  "G_FuncDecl(destructor d ( G_VArgList(x []) ) G_VarBlock({ [] [G_Return(return [] ;)] }))"}));

class ExpressionTable : public testing::TestWithParam<ShapeCase> {};

// The cases give bare expressions; the semicolon and the G_ExprS wrapper are added here, so "x--"
// is parsed as "x--;" and expected as G_ExprS(G_IncEx(x [--]) ;).
TEST_P(ExpressionTable, ParsesToTheShape) {
  EXPECT_EQ(StatementShape(GetParam().text + ";"), "G_ExprS(" + GetParam().shape + " ;)") << GetParam().text;
}

// Tighter binding shows as deeper nesting: in "a + b * c % d" the G_ASEx with * and % is an
// operand of the G_CompEx with +. Operators of equal rank share one flat tail, so "a - b - c"
// gives [- b - c], to be read from left to right. Node names do not tell the operators: G_RVal
// holds ||, G_OrEx holds &&, and G_AndEx holds the comparisons.
INSTANTIATE_TEST_SUITE_P(
    Expressions, ExpressionTable,
    testing::Values(
        ShapeCase{"a || b && c", "G_RVal(a [|| G_OrEx(b [&& c])])"},
        ShapeCase{"a - b - c", "G_CompEx(a [- b - c])"},
        ShapeCase{"a + b * c % d", "G_CompEx(a [+ G_ASEx(b [* c % d])])"},
        ShapeCase{"a == b < c", "G_AndEx(a [== b < c])"},
        ShapeCase{"a != b", "G_AndEx(a [!= b])"},
        ShapeCase{"a + 1 is B.C", "G_IsEx(G_CompEx(a [+ 1]) [is G_ResourceVal(B [. C])])"},
        ShapeCase{"-x * 2", "G_ASEx(G_MDEx([-] x) [* 2])"},
        ShapeCase{"!f(1)", "G_MDEx([!] G_LValE(f [( G_ArgList(1 []) )]))"},
        ShapeCase{"x--", "G_IncEx(x [--])"},
        ShapeCase{"-x++", "G_MDEx([-] G_IncEx(x [++]))"},
        ShapeCase{"(a)", "G_Par(( a ))"},
        ShapeCase{"new A(1, 2)", "G_NewObj(new A ( G_ArgList(1 [, 2]) ))"},
        ShapeCase{"new A.B()", "G_NewObj(new G_ResourceVal(A [. B]) ( G_ArgList() ))"},
        ShapeCase{"null", "null"},
        ShapeCase{"\"s\"", "\"s\""},
        ShapeCase{"1.5", "1.5"},
        ShapeCase{"a.b(c).d", "G_LVal(a [. G_LValE(b [( G_ArgList(c []) )]) . d])"},
        ShapeCase{"this.f(1, g())", "G_LVal(this [. G_LValE(f [( G_ArgList(1 [, G_LValE(g [( G_ArgList() )])]) )])])"},
        // "constructor" first fails as a declaration, then is a chain element.
        ShapeCase{"constructor(1)", "G_LValE(constructor [( G_ArgList(1 []) )])"},
        // An assignment may stand inside parentheses.
        ShapeCase{"x = (y = 3)", "G_Expr([x =] G_Par(( G_Expr([y =] 3) )))"},
        ShapeCase{"-(-x)", "G_MDEx([-] G_Par(( G_MDEx([-] x) )))"},
        // A call is a grammatical assignment target; the semantic check refuses it.
        ShapeCase{"f(a) = 1", "G_Expr([G_LValE(f [( G_ArgList(a []) )]) =] 1)"},
        ShapeCase{"$x = a", "G_Expr([$x =] a)"}));

struct ErrorCase {
  std::string text;
  int32_t offset;  // of the token consumed last
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.text; }

class SyntaxErrorTable : public testing::TestWithParam<ErrorCase> {};

TEST_P(SyntaxErrorTable, FailsAtTheLastConsumedToken) {
  TParsed p = ParseScript(GetParam().text);
  EXPECT_EQ(p.tree, nullptr) << GetParam().text;
  EXPECT_EQ(p.ErrorOffset(), GetParam().offset) << GetParam().text;
  // Tells an ordinary syntax error from a parse given up for its depth, which also yields a null
  // tree.
  EXPECT_FALSE(p.tokens->NestingTooDeep());
}

// The offset belongs to the last token that matched, not to the one that was refused. In "a = b =
// c;" the b at 4 is consumed and the second = at 6 is not, so 4 is expected. Backtracking does not
// take it back: "x" alone is no statement, yet the x stays the last token consumed.
INSTANTIATE_TEST_SUITE_P(
    Errors, SyntaxErrorTable,
    testing::Values(ErrorCase{"for (;;) x;", 4},                 // every part of a for is required
                    ErrorCase{"a = b = c;", 4},                  // no chained assignment
                    ErrorCase{"y; - - x;", 3},                   // at most one prefix operator
                    ErrorCase{"a is B is C;", 5},                // one "is" per level
                    ErrorCase{"x = 1 | 2;", 4},                  // tokens no rule uses
                    ErrorCase{"x = 1 & 2;", 4},
                    ErrorCase{"x *= 2;", 0},
                    ErrorCase{"function f() { x; var y; }", 16},  // locals only before statements
                    ErrorCase{"x", 0},
                    ErrorCase{"if (a) else b;", 5},
                    ErrorCase{"x = 1; }", 5},                    // the last consumed, not the furthest
                    ErrorCase{"a(1, ;", 3},
                    ErrorCase{"x; x = ;", 5},
                    ErrorCase{"function f(a,) { }", 12}));

// Offset 0 is ambiguous: the text "x" reports it too, after consuming its first token. A null
// LastStart is what shows that no token matched at all.
TEST(Parser, NothingConsumedReportsTheStart) {
  for (const char* text : {"fork;", "var x;", ";", "}"}) {
    TParsed p = ParseScript(text);
    EXPECT_EQ(p.tree, nullptr) << text;
    EXPECT_EQ(p.tokens->LastStart(), nullptr) << text;
    EXPECT_EQ(p.ErrorOffset(), 0) << text;
  }
}

TEST(Parser, AccessorsNameTheItems) {
  TParsed p = ParseScript(
      "extends classes.lang.Object;\n"
      "function f(a, b) { var c; if (a) c = b.g(1, 2); else return -c; }\n");
  ASSERT_NE(p.tree, nullptr);
  auto* program = dynamic_cast<G_Program*>(p.tree.get());
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(program->Extends()->SuperClass()->DottedName(), "classes.lang.Object");
  auto* func = program->Items()->ListAs<G_FuncDecl>(0);
  ASSERT_NE(func, nullptr);
  EXPECT_EQ(func->Keyword()->Text(), "function");
  EXPECT_EQ(func->Name()->Text(), "f");
  std::vector<std::string> params;
  for (TToken* t : func->Params()->Names()) params.push_back(t->Text());
  EXPECT_EQ(params, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(func->Body()->Declarations()->Count(), 1u);
  auto* if_stmt = func->Body()->Statements()->ListAs<G_If>(0);
  ASSERT_NE(if_stmt, nullptr);
  // The first line takes 29 characters with its line break, and the if stands 26 characters into
  // the second: 29 + 26 = 55. The semicolon checked below is 46 characters in, hence 75. Any edit
  // to the script text shifts both.
  EXPECT_EQ(SourceOffset(if_stmt->FirstToken(), p.source->data()), 55);
  auto* then = dynamic_cast<G_ExprStatement*>(if_stmt->Then());
  ASSERT_NE(then, nullptr);
  EXPECT_EQ(SourceOffset(then->Semicolon(), p.source->data()), 75);
  G_Expr* assign = then->Expression();
  EXPECT_EQ(assign->AssignOp()->Text(), "=");
  EXPECT_EQ(assign->Target()->Element(0)->Name()->Text(), "c");
  EXPECT_FALSE(assign->Target()->Element(0)->HasArgs());
  EXPECT_EQ(then->Expression()->Target()->ElementCount(), 1u);
  auto* ret = dynamic_cast<G_Return*>(if_stmt->Else());
  ASSERT_NE(ret, nullptr);
  ASSERT_NE(ret->Value(), nullptr);
  // A G_Expr without an assignment keeps its value but has neither target nor operator, so callers
  // must test for null before using them.
  EXPECT_EQ(ret->Value()->Target(), nullptr);
  EXPECT_EQ(ret->Value()->AssignOp(), nullptr);
  // Down the value chain of "b.g(1, 2)" to the call.
  TSyntaxNodeBase* node = assign->Value();
  // Six steps lead from G_RVal through G_OrEx, G_AndEx, G_IsEx, G_CompEx and G_ASEx to G_MDEx,
  // item 0 being the left operand at each level. A level added to the grammar changes this count.
  for (int level = 0; level < 6; ++level) node = node->ListAs<TSyntaxNodeBase>(0);
  auto* mdex = dynamic_cast<G_UnaryExpr*>(node);
  ASSERT_NE(mdex, nullptr);
  EXPECT_EQ(mdex->PrefixOp(), nullptr);
  auto* chain = dynamic_cast<G_IncrementExpr*>(mdex->Operand())->Chain();
  ASSERT_EQ(chain->ElementCount(), 2u);
  G_LValueElement* call = chain->Element(1);
  EXPECT_TRUE(call->HasArgs());
  ASSERT_EQ(call->Args()->ArgCount(), 2u);
  EXPECT_NE(call->Args()->Arg(1), nullptr);
  // An index past the end gives null, here for arguments and below for chain elements.
  EXPECT_EQ(call->Args()->Arg(2), nullptr);
  EXPECT_EQ(chain->Element(2), nullptr);
}

TEST(Parser, LiveListsAreCountedAndFreed) {
  Grammar();  // its prototypes live as long as the grammar
  const int32_t lists = TParseList::LiveCount();
  const int32_t tokens = TToken::LiveCount();
  {
    TParsed ok = ParseScript("function f(a) { return f(f(a)); } x = (1 + 2) * 3;");
    ASSERT_NE(ok.tree, nullptr);
    EXPECT_GT(TParseList::LiveCount(), lists);
    // One closing parenthesis is missing, so lists built before the failure have to be freed
    // although no tree is returned.
    TParsed bad = ParseScript("function f(a) { return f(f(a); }");
    EXPECT_EQ(bad.tree, nullptr);
  }
  // Both results went out of scope with the block, so the counts must be back at the values taken
  // before it.
  EXPECT_EQ(TParseList::LiveCount(), lists);
  EXPECT_EQ(TToken::LiveCount(), tokens);
}

// The parser exactly as specified, without memoisation: backtracking work
// repeats, results and the error position are what the memoising parser must
// reproduce.
class ReferenceParser {
 public:
  // Keeps a reference and moves the position of the caller's list, so the list must outlive the
  // parser and can be asked for the error offset afterwards.
  explicit ReferenceParser(TTokenList& tokens) : tokens_(tokens) {}

  std::unique_ptr<TParseList> Parse(const TGrammarNode& root) {
    tokens_.SetPosition(0);
    TParseList holder;
    // A match that leaves tokens over is a failure too: without the count check, "x = 1; }" would
    // be accepted up to the brace.
    if (!Match(root.children[0], holder) || static_cast<size_t>(tokens_.Position()) < tokens_.Count()) return nullptr;
    return holder.Take(0);
  }

 private:
  // Appends what the child matched to the given list and returns true, or returns false with that
  // list unchanged. Callers rely on this when they try the next alternative.
  bool Match(const TGrammarNode& child, TParseList& into) {
    if (child.kind == TGrammarNodeKind::Literal) {
      TToken* token = tokens_.Match(child.link);
      if (token) into.Add(token);
      return token != nullptr;
    }
    const TGrammarNode& node = child.Target();
    if (node.kind == TGrammarNodeKind::Alternatives) {
      // The first alternative that matches wins and is not reconsidered if something after it
      // fails, so the order in the grammar decides. The match goes straight into the caller's
      // list, without a node for the choice itself.
      for (const TGrammarNode& alternative : node.children)
        if (Match(alternative, into)) return true;
      return false;
    }
    auto list = node.prototype->NewInstance();
    const int32_t start = tokens_.Position();
    int32_t reps = 0;
    while (reps < node.max) {
      // Marks where this repetition began. If an operator matches but its operand does not, the
      // operator is dropped and the position returns to it, while earlier complete repetitions
      // stay.
      const size_t items = list->Count();
      const int32_t position = tokens_.Position();
      bool ok = true;
      for (const TGrammarNode& c : node.children) {
        if (!Match(c, *list)) {
          ok = false;
          break;
        }
      }
      if (!ok) {
        tokens_.SetPosition(position);
        while (list->Count() > items) list->Delete(list->Count() - 1);
        break;
      }
      ++reps;
    }
    // Ending the loop early is a failure only below the minimum. With a minimum of 0, an empty
    // list is added, which is the [] seen in the shapes. On failure the completed repetitions are
    // undone as well, and their list is freed on return.
    if (reps < node.min) {
      tokens_.SetPosition(start);
      return false;
    }
    into.Add(std::move(list));
    return true;
  }

  TTokenList& tokens_;
};

TEST(Parser, MemoisationChangesNeitherTreesNorErrorPositions) {
  const std::string program =
      "extends classes.lang.Object;\n"
      "native print;\n"
      "var_x = 1; // field\n"
      "function f(a, b) {\n"
      "  var c, d;\n"
      "  var e;\n"
      "  c = a + b * 2 - -d;\n"
      "  if (c >= 3 && !(d is classes.lang.String) || e) return c; else { e += 1; }\n"
      "  while (c < 10) { c++; if (c == 5) break; }\n"
      "  for (i = 0; i < 3; i++) print(i);\n"
      "  for (v in list.items(1)) print(v.name, \"s\\\"x\");\n"
      "  return;\n"
      "}\n"
      "constructor create() { super(1); this.f(2, 3).g = new Foo.Bar(f(f(1)), null); }\n"
      "destructor destroy() { }\n"
      "x = (y = 3) % 2.5;\n"
      "$glob -= a.b(1).c--;\n";
  // The tokens point into the program string, which is why the offsets below come from subtracting
  // its data pointer; the string must stay unchanged while they are used.
  auto all = Grammar().Lex(program);
  all->RemoveKind("COMM");
  // The program, every prefix of it, and the program without each one token.
  std::vector<std::string> texts{program};
  // Token k yields two texts, the program cut off before it and the program with it cut out, so N
  // tokens give 2N + 1 texts.
  for (size_t k = 0; k < all->Count(); ++k) {
    const size_t start = all->Item(k)->Start() - program.data();
    const size_t end = all->Item(k)->End() - program.data();
    texts.push_back(program.substr(0, start));
    texts.push_back(program.substr(0, start) + program.substr(end));
  }
  int failures = 0;
  for (const std::string& text : texts) {
    TParsed memoised = ParseScript(text);
    // The reference parser gets its own token list, because position and last consumed token are
    // kept there and would mix with those of the first parse.
    auto tokens = Grammar().Lex(text);
    tokens->RemoveKind("COMM");
    auto reference = ReferenceParser(*tokens).Parse(Grammar().GramRoot());
    // Fatal on purpose, since the next comparison dereferences both trees after testing just one
    // of them.
    ASSERT_EQ(memoised.tree == nullptr, reference == nullptr) << text;
    if (reference) EXPECT_EQ(DumpTree(*memoised.tree), DumpTree(*reference)) << text;
    else ++failures;
    EXPECT_EQ(memoised.ErrorOffset(), tokens->LastStartOffset()) << text;
  }
  EXPECT_GT(failures, 100);  // the variants do exercise error positions
}

// A depth of 2 gives "x = f(f(1));".
std::string NestedCalls(int depth) {
  std::string text = "x = ";
  for (int i = 0; i < depth; ++i) text += "f(";
  text += "1";
  text += std::string(depth, ')');
  return text + ";";
}

TEST(Parser, NestedCallsParse) {
  // Each level is first tried as an assignment target: without memoisation the
  // work doubles per level.
  TParsed p = ParseScript(NestedCalls(20));
  ASSERT_NE(p.tree, nullptr);
  // At two tries per level, 20 levels already mean about a million and 200 could not finish, so
  // this passes only if results are reused.
  EXPECT_NE(ParseScript(NestedCalls(200)).tree, nullptr);
}

// Parentheses, blocks and nested ifs take different routes through the grammar; the depth limit
// has to leave room for 200, 200 and 150 levels of them.
TEST(Parser, ReasonableNestingParses) {
  const std::string parens = "x = " + std::string(200, '(') + "1" + std::string(200, ')') + ";";
  EXPECT_NE(ParseScript(parens).tree, nullptr);
  std::string blocks = std::string(200, '{') + "x;" + std::string(200, '}');
  EXPECT_NE(ParseScript(blocks).tree, nullptr);
  std::string ifs;
  for (int i = 0; i < 150; ++i) ifs += "if (a) ";
  EXPECT_NE(ParseScript(ifs + "x;").tree, nullptr);
}

TEST(Parser, ExcessiveNestingFailsCleanly) {
  const size_t n = 50000;  // 100,000 bytes
  for (const std::string& text : {std::string(n, '(') + std::string(n, ')'), std::string(n * 2, '('),
                                  NestedCalls(static_cast<int>(n / 2)), std::string(n * 2, '{'),
                                  [] {
                                    std::string s;
                                    for (int i = 0; i < 25000; ++i) s += "-(!(";
                                    return s;
                                  }()}) {
    TParsed p = ParseScript(text);
    EXPECT_EQ(p.tree, nullptr);
    // Several of these texts are also plain syntax errors, so a null tree proves little; the flag
    // shows that the depth limit stopped the parse.
    EXPECT_TRUE(p.tokens->NestingTooDeep());
  }
}

// Length without nesting must not count as depth: about 50,000 summands, 50,001 chain elements and
// 7,693 statements are repetitions within one list.
TEST(Parser, LongFlatTextsParse) {
  std::string sum = "x = 1";
  while (sum.size() < 100000) sum += "+1";
  EXPECT_NE(ParseScript(sum + ";").tree, nullptr);
  std::string chain = "a";
  while (chain.size() < 100000) chain += ".a";
  EXPECT_NE(ParseScript(chain + ";").tree, nullptr);
  std::string statements;
  while (statements.size() < 100000) statements += "x = f(x, 1);\n";
  EXPECT_NE(ParseScript(statements).tree, nullptr);
}

}  // namespace
}  // namespace mevok::test
