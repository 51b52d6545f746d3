// Compile of every syntax-tree class: checks, name resolution and the code it
// writes through the code writer. Field indexes are fixed by first use, method
// slots by declaration order after the inherited ones.
#include <cerrno>
#include <cstdlib>

#include "compiler_message.h"
#include "context.h"
#include "optimizer.h"
#include "code_writer.h"
#include "runtime/msg.h"
#include "runtime/resource.h"
#include "runtime/class_record.h"
#include "syntax_tree.h"

namespace mevok {

// With no current class the prefix is empty but the colon stays, so the message "x" is shown as
// ":x".
ECompileError::ECompileError(const std::string& message, const TContext& context)
    : std::runtime_error((context.curClass ? context.curClass->name : std::string()) + ":" + message) {}

namespace {

// Raises out of the whole compile to CompileText, which reports the message at c.stmtPos: the
// offset shown is that of the last statement begun, not of the name that failed. Being noreturn,
// it lets callers use a pointer straight after checking it.
[[noreturn]] void Fail(const TContext& c, const std::string& message) { throw ECompileError(message, c); }

int32_t FirstOffset(const TParseList* node, const TContext& c) {
  return SourceOffset(node->FirstToken(), c.sourceStart);
}

// Compiles one statement or declaration list item; comments compile to nothing.
void CompileItem(TParseList* item, TContext& c) {
  if (TSyntaxNodeBase* node = ListCast<TSyntaxNodeBase>(item)) node->Compile(c);
}

// A null list counts as an empty one, and null entries in it are passed over.
void CompileEach(TParseList* list, TContext& c) {
  if (!list) return;
  for (std::size_t i = 0; i < list->Count(); ++i)
    if (TParseList* item = list->List(i)) CompileItem(item, c);
}

// Splits the class's items: declarations are compiled in both passes of G_Program, everything else
// goes into the class's body code.
bool IsDeclaration(TParseList* item) {
  return ListCast<G_FuncDecl>(item) || ListCast<G_NativeDecl>(item);
}

// Patches the forward jump written at `at` to land on `target`.
void PatchJump(TContext& c, int32_t at, int32_t target, void (TCodeWriter::*write)(int32_t)) {
  // A jump's operand is the distance from the jump's own first position, so a jump at 10 that
  // lands on 25 stores 15. The instruction is written again over its placeholder, and without the
  // SeekEnd the next instruction would overwrite code already there.
  c.writer->SeekTo(at);
  (c.writer->*write)(target - at);
  c.writer->SeekEnd();
}

// Runs `body` with a fresh break list and patches its breaks to `end()`.
template <class Body>
void WithBreaks(TContext& c, Body&& body) {
  // The enclosing loop's list is put aside and restored at the end, so a break in an inner loop
  // leaves that loop alone. The breaks are patched after the body because the end position is not
  // known before.
  std::vector<int32_t>* saved = c.breakList;
  std::vector<int32_t> breaks;
  c.breakList = &breaks;
  int32_t end = body();
  for (int32_t at : breaks) PatchJump(c, at, end, &TCodeWriter::WriteJump);
  c.breakList = saved;
}

// A function's code block from a finished writer.
std::unique_ptr<TCodeBlock> FinishBlock(TCodeWriter& writer) {
  // Optimizing comes last, when the jumps have their final targets: PatchJump works with positions
  // in the code as it was first written.
  std::unique_ptr<TCodeBlock> info = writer.Finish();
  Optimize(*info);
  return info;
}

// Takes the whole text or nothing: "12a" and the empty text raise, 2147483647 passes and
// 2147483648 raises. The error carries no class name, since no context is at hand here.
int32_t DecimalInt(const std::string& text) {
  // strtoll sets errno on overflow but does not clear it on success, so an older value would look
  // like a failure.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end || errno || v > INT32_MAX || v < INT32_MIN)
    throw ECompileError("'" + text + "' is not a valid integer value");
  return static_cast<int32_t>(v);
}

}  // namespace

// Pass 1 enters the methods in the class's table, pass 2 compiles their bodies, so a body can call
// a method declared further down. The remaining items then become the body code, and compiled is
// set at the very end, after anything that can raise.
int32_t G_Program::Compile(TContext& c) {
  c.curFunc = nullptr;
  c.pass = 1;
  if (G_Extends* e = Extends()) e->Compile(c);
  if (c.found) {
    auto* super = dynamic_cast<TClassRecord*>(c.found);
    if (!super) Fail(c, c.foundName + Msg(" is not a Class."));
    // Set before the check below, so a class that has to wait already knows which superclass it
    // waits for.
    c.curClass->superclass = super;
    // A class waits for its superclass; the initialization passes retry it.
    if (!super->compiled) return 0;
    // Must come before pass 1, so that the inherited methods hold the first slots and the class's
    // own follow them.
    c.curClass->InheritMethods();
  }
  TParseList* items = Items();
  auto declarations = [&] {
    if (!items) return;
    for (std::size_t i = 0; i < items->Count(); ++i)
      if (TParseList* item = items->List(i); item && IsDeclaration(item)) CompileItem(item, c);
  };
  declarations();
  c.pass = 2;
  // Inherited fields are brought in before any body is compiled, because bodies number new fields
  // as they first meet them.
  c.curClass->InheritFields();
  declarations();

  // The body code has its own writer and no current function, so names in it can resolve to
  // globals and fields but not to locals or arguments.
  TCodeWriter writer(c.curClass);
  c.writer = &writer;
  c.curFunc = nullptr;
  if (items)
    for (std::size_t i = 0; i < items->Count(); ++i)
      if (TParseList* item = items->List(i); item && !IsDeclaration(item)) CompileItem(item, c);
  // Body code that runs to its end leaves 0.0 on the stack before it halts.
  writer.WritePushFloat(0.0f);
  writer.WriteHalt();
  c.curClass->bodyCode = FinishBlock(writer);
  c.writer = nullptr;
  c.curClass->compiled = true;
  return 0;
}

// When a lookup list is given, as it is for snippets, failed lookups are noted too, with an empty
// type name. The list is stored with the snippet, so a lookup that goes round this method would be
// missing from it.
TResource* TContext::ResolveInTree(std::string_view name) {
  TResource* r = rootResource ? rootResource->Resolve(name) : nullptr;
  if (lookups) lookups->push_back({std::string(name), r ? r->TypeName() : ""});
  return r;
}

// c.found is cleared first, so a class that extends nothing comes back with null, which G_Program
// takes as having no superclass.
int32_t G_Extends::Compile(TContext& c) {
  c.found = nullptr;
  if (!Present()) return 0;
  SuperClass()->Compile(c);
  if (!c.found) Fail(c, c.foundName + Msg(" is undefined."));
  return 0;
}

// Does not fail on an unknown name: it leaves c.found null and the name in c.foundName, and the
// caller decides what that means and words the message.
int32_t G_ResourceVal::Compile(TContext& c) {
  c.foundName = DottedName();
  c.found = c.ResolveInTree(c.foundName);
  return 0;
}

// Pass 1 creates the function and enters it in the class; pass 2 finds it again and fills in its
// names and code. name_id_ and declared_ carry the result of the first pass to the second.
int32_t G_FuncDecl::Compile(TContext& c) {
  const std::string_view name = Name()->View();
  if (c.pass == 1) {
    std::string_view keyword = Keyword()->View();
    const int32_t id = name_id_ = Intern(name);
    TNormalFunction* f;
    if (keyword == "constructor")
      f = new TConstructor(c.curClass, id);
    else if (keyword == "destructor")
      f = new TDestructor(c.curClass, id);
    else
      f = new TNormalFunction(c.curClass, id);
    c.curFunc = f;
    c.curClass->PutMethod(f);
    declared_ = f;
    c.curFunc = nullptr;
    return 0;
  }
  TFunction* found = c.curClass->FindMethod(name_id_ >= 0 ? name_id_ : Intern(name));
  // The table's first function of that name can be an inherited native kept
  // beside this declaration; the body belongs to the function declared here.
  auto* f = found && found->IsScript() ? static_cast<TNormalFunction*>(found) : declared_;
  // With neither a script function in the table nor one made in pass 1 there is nothing to hold
  // the code.
  if (!f) return 0;
  // A later declaration of the same name compiles with its own parameters.
  f->argNames.clear();
  f->localNames.clear();
  c.curFunc = f;
  TCodeWriter writer(c.curClass);
  c.writer = &writer;
  // Parameters and declared locals write no code, but their names must be recorded before the
  // statements that look them up.
  if (G_ParamList* params = Params()) params->Compile(c);
  if (G_VarBlock* body = Body()) body->Compile(c);
  // A function that runs off its end returns this, just as a return without a value does.
  writer.WritePushThis();
  writer.WriteRet();
  writer.WriteHalt();
  f->SetCode(FinishBlock(writer));
  c.writer = nullptr;
  c.curFunc = nullptr;
  return 0;
}

int32_t G_NativeDecl::Compile(TContext& c) {
  // A native has no script body, so its entry from pass 1 is all it needs.
  if (c.pass != 1) return 0;
  c.curClass->AddMethod(new TNativeFunction(c.curClass, Intern(Name()->View())));
  return 0;
}

// The order of the names matters: a name's place in argNames is the index its code uses.
int32_t G_ParamList::Compile(TContext& c) {
  if (c.curFunc)
    for (TToken* name : Names()) c.curFunc->argNames.push_back(name->Text());
  return 0;
}

// Outside a function nothing is recorded, so a variable declared in the class body is later
// resolved like any undeclared name, normally as a field of this.
int32_t G_VarDecl::Compile(TContext& c) {
  if (c.curFunc && Names())
    for (TToken* name : Names()->Names()) c.curFunc->localNames.push_back(name->Text());
  return 0;
}

int32_t G_VarBlock::Compile(TContext& c) {
  CompileEach(Declarations(), c);
  CompileEach(Statements(), c);
  return 0;
}

int32_t G_Block::Compile(TContext& c) {
  CompileEach(Statements(), c);
  return 0;
}

int32_t G_Sentence::Compile(TContext& c) {
  CompileItem(List(0), c);
  return 0;
}

int32_t G_Una::Compile(TContext& c) {
  auto* inner = ListAs<TSyntaxNodeBase>(0);
  return inner ? inner->Compile(c) : 0;
}

int32_t G_This::Compile(TContext& c) {
  c.writer->WritePushThis();
  return 0;
}

int32_t G_PlainList::Compile(TContext&) {
  // Shows a message but raises nothing: the compile goes on with no code written for this node.
  ShowCompilerMessage("Error!? Usrsub");
  return 0;
}

int32_t G_ExprStatement::Compile(TContext& c) {
  // The position of a plain expression statement is its semicolon, while loops, if and return use
  // their first token.
  c.stmtPos = SourceOffset(Semicolon(), c.sourceStart);
  c.lValueMode = false;
  c.writer->WritePoint(c.stmtPos);
  Expression()->Compile(c);
  // An expression leaves one value on the stack; it is dropped here so that statements leave the
  // stack as they found it.
  c.writer->WritePop();
  return 0;
}

int32_t G_Expr::Compile(TContext& c) {
  // The target is compiled as an lvalue and leaves a reference; the mode is restored before the
  // right side, which has to be read as a value. The operator then works on the two.
  if (G_LValue* target = Target()) {
    bool saved = c.lValueMode;
    c.lValueMode = true;
    target->Compile(c);
    c.lValueMode = saved;
    Value()->Compile(c);
    c.writer->WriteOperator(AssignOp()->View());
    return 0;
  }
  Value()->Compile(c);
  return 0;
}

namespace {
// a op b op c with short-circuit jumps to the end.
template <class Level>
void CompileShortCircuit(Level* node, TContext& c, void (TCodeWriter::*jump)(int32_t)) {
  // With three operands, jumps are written after the first and the second, and both land behind
  // the third. A single operand gets no jump at all.
  node->Operand(0)->Compile(c);
  std::vector<int32_t> jumps;
  for (std::size_t k = 1; k < node->OperandCount(); ++k) {
    // Taken before the jump is written, since PatchJump needs the position where the instruction
    // starts.
    jumps.push_back(c.writer->Position());
    (c.writer->*jump)(0);
    node->Operand(k)->Compile(c);
  }
  int32_t end = c.writer->Position();
  for (int32_t at : jumps) PatchJump(c, at, end, jump);
}

// a op b op c evaluated left to right. An arithmetic operator that can fail
// (a division by zero) is a position of its own, so an error names its column.
template <class Level>
void CompileOperators(Level* node, TContext& c, bool markOperators = false) {
  // Writes each operator right after its right operand: a - b - c becomes a b - c -, which is (a -
  // b) - c. Operator(k) is the one in front of operand k, so both count from 1 here.
  node->Operand(0)->Compile(c);
  for (std::size_t k = 1; k < node->OperandCount(); ++k) {
    node->Operand(k)->Compile(c);
    if (markOperators) c.writer->WritePoint(SourceOffset(node->Operator(k), c.sourceStart));
    c.writer->WriteOperator(node->Operator(k)->View());
  }
}
}  // namespace

int32_t G_OrExpr::Compile(TContext& c) {
  CompileShortCircuit(this, c, &TCodeWriter::WriteJumpOr);
  return 0;
}

int32_t G_AndExpr::Compile(TContext& c) {
  CompileShortCircuit(this, c, &TCodeWriter::WriteJumpAnd);
  return 0;
}

int32_t G_CompareExpr::Compile(TContext& c) {
  CompileOperators(this, c);
  return 0;
}

int32_t G_AddExpr::Compile(TContext& c) {
  CompileOperators(this, c);
  return 0;
}

int32_t G_MulExpr::Compile(TContext& c) {
  CompileOperators(this, c, true);
  return 0;
}

int32_t G_IsExpr::Compile(TContext& c) {
  int32_t result = Operand()->Compile(c);
  if (G_ResourceVal* cls = TestedClass()) {
    cls->Compile(c);
    // Null and a resource that is no class both fail the cast and get the same message.
    auto* record = dynamic_cast<TClassRecord*>(c.found);
    if (!record) Fail(c, Msg("\" \"\"is\"\" Operator must be followed by Class.\""));
    c.writer->WriteIs(record);
  }
  return result;
}

int32_t G_UnaryExpr::Compile(TContext& c) {
  int32_t result = Operand()->Compile(c);
  if (TToken* op = PrefixOp()) {
    // Any prefix operator other than "-" is written as a logical not.
    if (op->View() == "-")
      c.writer->WriteNeg();
    else
      c.writer->WriteNot();
  }
  return result;
}

// x++ is written as x += 1 and x-- as x -= 1, so the expression's value is whatever that
// assignment leaves. The chain is compiled as an lvalue, which makes a chain ending in a call
// fail.
int32_t G_IncrementExpr::Compile(TContext& c) {
  TToken* op = PostfixOp();
  if (!op) return Chain()->Compile(c);
  bool saved = c.lValueMode;
  c.lValueMode = true;
  int32_t result = Chain()->Compile(c);
  c.writer->WritePushInt(1);
  c.writer->WriteOperator(op->View() == "++" ? "+=" : "-=");
  c.lValueMode = saved;
  return result;
}

int32_t G_Paren::Compile(TContext& c) { return Inner()->Compile(c); }

// The order of the tests matters: a string is recognized by its quote before the search for a dot,
// or "a.b" would be taken for a float. Of numbers, 1.5 becomes a float and 10 an integer.
int32_t G_Const::Compile(TContext& c) {
  std::string text = Value()->Text();
  if (text == "null") {
    c.writer->WritePush(TValue::Null(), "");
  } else if (!text.empty() && text[0] == '"') {
    // Cuts off both quotes: a text of 4 characters, "ab", gives the 2 characters from index 1.
    c.writer->WritePushString(DecodeStringConstant(text.substr(1, text.size() >= 2 ? text.size() - 2 : 0)));
  } else if (text.find('.') != std::string::npos) {
    c.writer->WritePushFloat(static_cast<float>(std::strtod(text.c_str(), nullptr)));
  } else {
    c.writer->WritePushInt(DecimalInt(text));
  }
  return 0;
}

int32_t G_NewObj::Compile(TContext& c) {
  // Holds the place below the arguments where a method call has its object.
  c.writer->WritePushFloat(0.0f);
  int32_t count = Args()->Compile(c);
  // Resolved after the arguments, because a nested new, an is test or a global among them also
  // sets c.found.
  ClassRef()->Compile(c);
  if (!c.found) Fail(c, c.foundName + Msg(" is not defined."));
  auto* cls = dynamic_cast<TClassRecord*>(c.found);
  if (!cls) Fail(c, c.foundName + "(" + c.found->TypeName() + ")" + Msg(" is not a Class."));
  c.writer->WriteConstructor(cls, count);
  return 0;
}

// Returns the number of arguments, which callers write into the call instruction; they are pushed
// from left to right.
int32_t G_ArgList::Compile(TContext& c) {
  std::size_t n = ArgCount();
  for (std::size_t k = 0; k < n; ++k) Arg(k)->Compile(c);
  return static_cast<int32_t>(n);
}

int32_t G_LValue::Compile(TContext& c) {
  bool saved = c.lValueMode;
  c.chainState = TChainState::csStart;
  std::size_t n = ElementCount();
  for (std::size_t k = 0; k < n; ++k) {
    // Just the last element keeps the lvalue mode: in a.b.c = 1, a and b are read as values and c
    // stays a reference to assign to.
    c.lValueMode = saved && k + 1 == n;
    Element(k)->Compile(c);
  }
  c.lValueMode = saved;
  // "super" alone leaves nothing on the stack for the expression around it.
  if (c.chainState == TChainState::csSuper)
    Fail(c, "super." + Msg("\": \"\"super\"\" must be followed by Method invocation.\""));
  return 0;
}

// Compiles one link of a dotted chain according to c.chainState, which tells what the links before
// it left: nothing yet, this, super or a value. The first half handles plain names, the second
// half calls; a finished link sets the state for the next one.
int32_t G_LValueElement::Compile(TContext& c) {
  std::string n = Name()->Text();
  TCodeWriter& w = *c.writer;
  if (!HasArgs()) {
    switch (c.chainState) {
      case TChainState::csValue:
        if (n != "this") {
          // A member of something that is no object warns from here.
          w.WritePoint(SourceOffset(Name(), c.sourceStart));
          w.WriteDMember(n);
        }
        break;
      // A first name is tried as super, local, argument, global in the resource tree, this, and
      // last as a field. A local therefore hides an argument or global of the same name, and a
      // resource that is no TGlobalValue does not hide a field.
      case TChainState::csStart: {
        int index;
        if (n == "super") {
          // Writes nothing yet: the method call that must follow pushes this itself.
          c.chainState = TChainState::csSuper;
        } else if (c.curFunc && (index = c.curFunc->LocalIndex(n)) >= 0) {
          w.WriteLocal(index);
          c.chainState = TChainState::csValue;
        } else if (c.curFunc && (index = c.curFunc->ArgIndex(n)) >= 0) {
          w.WriteArg(index);
          c.chainState = TChainState::csValue;
        } else if (TResource* r = c.ResolveInTree(n);
                   r && dynamic_cast<TGlobalValue*>(r)) {
          c.found = r;
          c.chainState = TChainState::csResource;
        } else if (n == "this") {
          w.WritePushThis();
          c.chainState = TChainState::csThis;
        } else {
          // An unknown name is no error: it becomes a field of this.
          w.WritePushThis();
          w.WriteSMember(c.curClass->FieldIndex(n), n);
          c.chainState = TChainState::csValue;
        }
        break;
      }
      case TChainState::csThis:
        // After an explicit this, locals, arguments and globals are not looked at, so this.x
        // reaches a field that a local x hides.
        w.WriteSMember(c.curClass->FieldIndex(n), n);
        c.chainState = TChainState::csValue;
        break;
      case TChainState::csSuper:
        Fail(c, "super." + n + Msg("\": \"\"super\"\" must be followed by Method invocation.\""));
      case TChainState::csResource:
        break;
    }
    // Becomes csValue before this call returns, so no link ever starts in the csResource state.
    if (c.chainState == TChainState::csResource) {
      // Pushes a reference to the global's cell, so the same code serves for assigning to it and,
      // with the deref below, for reading it.
      w.WritePush(TValue::Ref(c.found->GetValueCell()), c.found->name);
      c.chainState = TChainState::csValue;
    }
    // References are turned into values unless this link is to be assigned to; this and super
    // leave no reference and are skipped.
    if (!c.lValueMode && c.chainState == TChainState::csValue) w.WriteDeref();
    return 0;
  }

  // The mode is set for the last link alone, so f().x = 1 passes and x.f() = 1 fails.
  if (c.lValueMode) Fail(c, Msg("Left side of assertion cannot be a method invocation."));
  switch (c.chainState) {
    case TChainState::csValue: {
      int32_t count = Args()->Compile(c);
      // Written after the arguments, as they may set points of their own; otherwise an error in
      // this call would be placed at the last of those.
      w.WritePoint(SourceOffset(Name(), c.sourceStart));
      w.WriteDCall(n, count);
      break;
    }
    case TChainState::csStart:
    case TChainState::csThis: {
      // Must be read before the arguments are compiled: each chain among them runs through the
      // same c.chainState and changes it.
      bool pushThis = c.chainState == TChainState::csStart;
      // A bare super(...) calls the superclass's constructor; this.super(...) is looked up as an
      // ordinary method name.
      if (n == "super" && pushThis) {
        TClassRecord* super = c.curClass->superclass;
        TFunction* ctor = super ? super->ConstructorOf() : nullptr;
        // No call to a missing constructor may be written.
        if (!ctor) Fail(c, Msg("Method super.") + "constructor" + Msg(" is undefined."));
        w.WritePushThis();
        int32_t count = Args()->Compile(c);
        w.WritePoint(SourceOffset(Name(), c.sourceStart));
        w.WriteSuperCall(ctor, count, "constructor");
        break;
      }
      // The first slot of the name holds the function called.
      const int slot = c.curClass->NamedSlot(n);
      if (slot < 0) Fail(c, Msg("Method") + n + Msg(" is undefined."));
      TFunction* f = c.curClass->MethodAt(slot);
      if (pushThis) w.WritePushThis();
      int32_t count = Args()->Compile(c);
      w.WritePoint(SourceOffset(Name(), c.sourceStart));
      // A script method is called by its slot number, a native one by the function itself.
      if (f->IsScript())
        w.WriteSCall(slot, count, n);
      else
        w.WriteNativeCall(f, count, n);
      break;
    }
    case TChainState::csSuper: {
      TClassRecord* super = c.curClass->superclass;
      // The function is taken from the superclass now and written into the call, so the slots of
      // the current class play no part.
      TFunction* f = super ? super->FindMethod(n) : nullptr;
      if (!f) Fail(c, Msg("Method super.") + n + Msg(" is undefined."));
      if (!f->IsScript()) Fail(c, Msg("Method super.") + n + Msg(" is native method. Cannot invoke."));
      w.WritePushThis();
      int32_t count = Args()->Compile(c);
      w.WritePoint(SourceOffset(Name(), c.sourceStart));
      w.WriteSuperCall(f, count, n);
      break;
    }
    case TChainState::csResource:
      break;
  }
  // Set again for every kind of call, because chains in the arguments have left their own state
  // here; the next link works on the call's result.
  c.chainState = TChainState::csValue;
  return 0;
}

int32_t G_While::Compile(TContext& c) {
  c.stmtPos = FirstOffset(this, c);
  TCodeWriter& w = *c.writer;
  w.WritePoint(c.stmtPos);
  WithBreaks(c, [&] {
    int32_t start = w.Position();
    Condition()->Compile(c);
    int32_t exit = w.Position();
    w.WriteJumpZero(0);
    CompileItem(Body(), c);
    // A backward jump has a negative distance: with the condition at 20 and this jump at 50, it
    // stores -30. Position is read before the jump is written, as PatchJump expects.
    w.WriteJump(start - w.Position());
    int32_t end = w.Position();
    PatchJump(c, exit, end, &TCodeWriter::WriteJumpZero);
    return end;
  });
  return 0;
}

int32_t G_For::Compile(TContext& c) {
  TCodeWriter& w = *c.writer;
  c.stmtPos = FirstOffset(this, c);
  w.WritePoint(c.stmtPos);
  WithBreaks(c, [&] {
    Init()->Compile(c);
    // The values of the init and step expressions are dropped at once, so the stack does not grow
    // with each round.
    w.WritePop();
    int32_t start = w.Position();
    Condition()->Compile(c);
    int32_t exit = w.Position();
    w.WriteJumpZero(0);
    CompileItem(Body(), c);
    Step()->Compile(c);
    w.WritePop();
    w.WriteJump(start - w.Position());
    int32_t end = w.Position();
    PatchJump(c, exit, end, &TCodeWriter::WriteJumpZero);
    return end;
  });
  return 0;
}

int32_t G_ForIn::Compile(TContext& c) {
  TCodeWriter& w = *c.writer;
  c.stmtPos = FirstOffset(this, c);
  w.WritePoint(c.stmtPos);
  WithBreaks(c, [&] {
    bool saved = c.lValueMode;
    // The loop variable is left as a reference, below the collection, for the loop instructions to
    // assign to.
    c.lValueMode = true;
    Variable()->Compile(c);
    c.lValueMode = saved;
    Collection()->Compile(c);
    w.WriteInitForIn();
    // The loop goes back to here, behind the set-up, so the collection expression is evaluated
    // once.
    int32_t loop = w.Position();
    w.WriteDoForIn(0);
    CompileItem(Body(), c);
    w.WriteJump(loop - w.Position());
    int32_t end = w.Position();
    PatchJump(c, loop, end, &TCodeWriter::WriteDoForIn);
    // Breaks land on the Op_ClearForIn.
    return end;
  });
  // Must directly follow the loop: the normal exit and every break are patched to the position
  // where this instruction starts.
  w.WriteClearForIn();
  return 0;
}

int32_t G_If::Compile(TContext& c) {
  TCodeWriter& w = *c.writer;
  c.stmtPos = FirstOffset(this, c);
  w.WritePoint(c.stmtPos);
  Condition()->Compile(c);
  int32_t toElse = w.Position();
  w.WriteJumpZero(0);
  CompileItem(Then(), c);
  int32_t toEnd = w.Position();
  w.WriteJump(0);
  // Patched after the jump to the end is written, so a false condition lands behind that jump, on
  // the else part. Without an else both jumps lead to the same place.
  PatchJump(c, toElse, w.Position(), &TCodeWriter::WriteJumpZero);
  if (TSyntaxNodeBase* e = Else()) CompileItem(e, c);
  PatchJump(c, toEnd, w.Position(), &TCodeWriter::WriteJump);
  return 0;
}

int32_t G_Break::Compile(TContext& c) {
  // A break outside any loop compiles to nothing.
  if (!c.breakList) return 0;
  // The jump is a placeholder; WithBreaks fills in its distance once the loop's end is known.
  c.breakList->push_back(c.writer->Position());
  c.writer->WriteJump(0);
  return 0;
}

int32_t G_Return::Compile(TContext& c) {
  // An error in the returned expression belongs to this function's frame.
  c.stmtPos = FirstOffset(this, c);
  c.writer->WritePoint(c.stmtPos);
  if (G_Expr* v = Value())
    v->Compile(c);
  else
    c.writer->WritePushThis();
  c.writer->WriteRet();
  return 0;
}

}  // namespace mevok
