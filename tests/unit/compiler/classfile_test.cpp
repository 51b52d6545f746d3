// Class files: a class built by hand as the compiler builds one, saved, loaded
// into a fresh record, bound and run; binding of every op kind and its
// failures; the time stamp; and damaged files, which must give false without
// crashing and leave the record empty.
#include "compiler/classfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "compiler/code_binding.h"
#include "compiler/code_verifier.h"
#include "compiler/optimizer.h"
#include "compiler/code_writer.h"
#include "compiler_test_support.h"
#include "mini_kernel.h"
#include "runtime/convert.h"
#include "runtime/sjis.h"

namespace mevok::test {
namespace {

namespace fs = std::filesystem;

// Ignores its argument and gives 7, a value that can be picked out of the sum run() builds.
void Nat(TValue* result, int32_t, int32_t) { *result = TValue::Int(7); }

std::string Bytes(TClassRecord* cls) {
  std::ostringstream out;
  SaveClassFile(cls, out);
  return out.str();
}

bool Load(TClassRecord* cls, const std::string& bytes) {
  std::istringstream in(bytes);
  return LoadClassFile(cls, in);
}

// Overwrites four bytes in the machine's own byte order. memcpy lets the position be unaligned,
// which the field count at byte 25 needs. The caller must keep at + 4 within the string.
void PutWord(std::string& bytes, std::size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); }

// The mini kernel with a base class, a global and the class Shot built the way
// the compiler builds one:
//
//   class Shot extends Base {
//     native nat;
//     function run() { var a;
//       hits = $score + twice(3) + nat(1);  made = new Base();  isBase = made is Base;
//       sup = super.twice(5);  dyn = made.twice(4);  made.life = 9;  copy = made.life;
//       a = "hi"; if (a == "hi") hits += 100; else ;  return hits; }
//     constructor() { super(); }
//     run();
//   }
class ClassFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time apart. The source must
    // be a real file, since loading compares its time with the stored one.
    dir_ = fs::temp_directory_path() /
           ("mevok_classfile_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "Usr");
    src_ = (dir_ / "Usr" / "Shot.mevok").string();
    std::ofstream(src_) << "extends Base;\n";
    scoreCell_ = GlobalCell("$score");
    *scoreCell_ = TValue::Int(5);

    base_ = k_.NewClass("Base", k_.object, {"life"});
    TAsm twice;
    twice.ArgValue(0).PushInt(2).Op(Op_Mul).Op(Op_Ret).Op(Op_Halt);
    baseTwice_ = k_.AddMethod(base_, "twice", twice, {"n"});
    TAsm ctor;
    ctor.Op(Op_PushThis).Op(Op_Ret).Op(Op_Halt);
    baseCtor_ = k_.AddMethod(base_, "constructor", ctor, {}, {}, TFunctionKind::Constructor);
    TAsm dtor;
    dtor.Op(Op_PushThis).Op(Op_Ret).Op(Op_Halt);
    baseDtor_ = k_.AddMethod(base_, "destructor", dtor, {}, {}, TFunctionKind::Destructor);

    // A second list beside classes, so that a copy can also be called Shot and still have a full
    // name of its own, loaded.Shot.
    loaded_ = new TResourceList("loaded", "");
    k_.root->Add(loaded_);
    shot_ = MakeShot();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The order matters. Inherited methods come first and take their slots, then the class adds its
  // own, and the constructor replaces the one inherited from Base. The fields of Base must be in
  // place before the code below asks for indexes, because a new name gets the next free index.
  TClassRecord* MakeShot() {
    auto* c = new TClassRecord("Shot", src_);
    k_.classes->Add(c);
    c->superclass = base_;
    c->InheritMethods();
    auto* nat = new TNativeFunction(c, Intern("nat"));
    nat->entry = Nat;
    c->AddMethod(nat);
    auto* run = new TNormalFunction(c, Intern("run"));
    run->localNames = {"a"};
    c->PutMethod(run);
    auto* ctor = new TConstructor(c, Intern("constructor"));
    c->PutMethod(ctor);  // takes Base's constructor slot
    c->InheritFields();

    // One writer serves all three blocks: each Finish hands over what was written so far, and the
    // next write begins the following block.
    TCodeWriter w(c);
    // Pushes a reference to the field of this, not its value. An assignment uses it as its target;
    // a read needs WriteDeref after it.
    auto field = [&](const char* name) {
      w.WritePushThis();
      w.WriteSMember(c->FieldIndex(name), name);
    };
    auto assign = [&] {
      w.WriteOperator("=");
      w.WritePop();
    };
    // The numbers given to WritePoint are source positions. They come back from PositionOf, as in
    // "loaded.Shot,10", and take no room in the finished code.
    w.WritePoint(10);
    field("hits");
    w.WritePush(TValue::Ref(scoreCell_), "$score");
    w.WriteDeref();
    w.WritePushThis();
    w.WritePushInt(3);
    w.WritePoint(10);
    w.WriteSCall(c->NamedSlot("twice"), 1, "twice");
    w.WriteOperator("+");
    // Calls expect the receiver first and the arguments above it, so this is pushed before the 1
    // even though the native does not look at it.
    w.WritePushThis();
    w.WritePushInt(1);
    w.WriteNativeCall(nat, 1, "nat");
    w.WriteOperator("+");
    assign();
    w.WritePoint(50);
    field("made");
    // A constructor call has no receiver yet. The 0.0 fills the slot where other calls have
    // theirs, so that the stack depth is the same.
    w.WritePushFloat(0.0f);
    w.WriteConstructor(base_, 0);
    assign();
    field("isBase");
    field("made");
    w.WriteDeref();
    w.WriteIs(base_);
    assign();
    field("sup");
    w.WritePushThis();
    w.WritePushInt(5);
    w.WriteSuperCall(baseTwice_, 1, "twice");
    assign();
    field("dyn");
    field("made");
    w.WriteDeref();
    w.WritePushInt(4);
    // The receiver is a value read from a field, so this call stores the method's name and not a
    // slot; the call to twice on this above goes by slot.
    w.WriteDCall("twice", 1);
    assign();
    field("made");
    w.WriteDeref();
    w.WriteDMember("life");
    w.WritePushInt(9);
    assign();
    field("copy");
    field("made");
    w.WriteDeref();
    w.WriteDMember("life");
    w.WriteDeref();
    assign();
    w.WriteLocal(0);
    w.WritePushString("hi");
    assign();
    w.WritePoint(120);
    w.WriteLocal(0);
    w.WriteDeref();
    w.WritePushString("hi");
    w.WriteOperator("==");
    // The end of the if is not known yet. Both jumps are written with distance 0 and their
    // positions kept, then overwritten in place once the end is reached. A distance counts bytes
    // from the start of the jump itself, hence end - toElse and end - toEnd. The else branch is
    // empty, so both jumps lead to the same place.
    int32_t toElse = w.Position();
    w.WriteJumpZero(0);
    field("hits");
    w.WritePushInt(100);
    w.WriteOperator("+=");
    w.WritePop();
    int32_t toEnd = w.Position();
    w.WriteJump(0);
    int32_t end = w.Position();
    w.SeekTo(toElse);
    w.WriteJumpZero(end - toElse);
    w.SeekTo(toEnd);
    w.WriteJump(end - toEnd);
    // Writing must go on after the last instruction; without this the next write would land behind
    // the patched jump and overwrite code.
    w.SeekEnd();
    field("hits");
    w.WriteDeref();
    w.WriteRet();
    // The return for a function that runs off its end. It is not reached here, as the return above
    // comes first, but a block has to end in Op_Halt to be accepted on loading.
    w.WritePushThis();
    w.WriteRet();
    w.WriteHalt();
    run->SetCode(Finished(w));

    w.WritePushThis();
    w.WriteSuperCall(baseCtor_, 0, "constructor");
    // The super constructor leaves its result on the stack. It is dropped, and the constructor
    // returns this itself.
    w.WritePop();
    w.WritePushThis();
    w.WriteRet();
    w.WriteHalt();
    ctor->SetCode(Finished(w));

    w.WritePoint(200);
    w.WritePushThis();
    w.WriteSCall(c->NamedSlot("run"), 0, "run");
    w.WritePop();
    w.WritePushFloat(0.0f);
    w.WriteHalt();
    c->bodyCode = Finished(w);
    c->compiled = true;
    return c;
  }

  // Finishes a block the way the compiler does, including the optimizer, so the class that is
  // saved holds optimized code and records that fit it.
  static std::unique_ptr<TCodeBlock> Finished(TCodeWriter& w) {
    std::unique_ptr<TCodeBlock> info = w.Finish();
    Optimize(*info);
    return info;
  }

  // A fresh, uncompiled record for the same source.
  TClassRecord* FreshShot() {
    // The same source path gives the same time stamp, so bytes saved from shot_ are current for
    // this record too. It starts without superclass, methods or code, which is what ExpectEmpty
    // looks for after a refused load.
    auto* c = new TClassRecord("Shot", src_);
    loaded_->Add(c);
    return c;
  }

  // The cast is unchecked: use it only for names that exist and belong to script functions.
  static TNormalFunction* Method(TClassRecord* c, const char* name) {
    return static_cast<TNormalFunction*>(c->FindMethod(name));
  }

  // Runs the class body on a new instance (which calls run()) and gives the fields.
  std::string RunBody(TClassRecord* c) {
    TScriptObject* o = c->NewInstance();
    TProcess* p = k_.Spawn(o);
    k_.RunToEnd(p);
    EXPECT_TRUE(k_.reporter.errors.empty()) << k_.reporter.errors[0].text;
    std::string text;
    for (const char* f : {"hits", "isBase", "sup", "dyn", "copy"})
      text += std::string(f) + "=" + TextOf(o->Field(c->FieldIndex(f))) + " ";
    TValue made = o->Field(c->FieldIndex("made"));
    text += made.tag == vtObject && made.obj()->Class() == base_ ? "made=Base" : "made=?";
    return text;
  }

  // The state a refused load has to leave, so that the class can be compiled from source or loaded
  // again.
  static void ExpectEmpty(TClassRecord* c) {
    EXPECT_FALSE(c->compiled);
    EXPECT_TRUE(c->methods.empty());
    EXPECT_EQ(c->fieldNames.Count(), 0);
    EXPECT_EQ(c->bodyCode, nullptr);
    EXPECT_EQ(c->superclass, nullptr);
  }

  TMiniKernel k_;
  fs::path dir_;
  std::string src_;
  // The address of the global's cell is itself an operand in bound code, which is why the tests
  // compare operands with ToRef of it.
  TValue* scoreCell_ = nullptr;
  TClassRecord* base_ = nullptr;
  TNormalFunction* baseTwice_ = nullptr;
  TNormalFunction* baseCtor_ = nullptr;
  TNormalFunction* baseDtor_ = nullptr;
  TResourceList* loaded_ = nullptr;
  TClassRecord* shot_ = nullptr;
};

// hits is 5 from $score, 6 from twice(3), 7 from nat and 100 from the if, together 118. sup is 5 *
// 2 and dyn is 4 * 2, both through twice of Base, and copy reads back the 9 stored in made.life.
const char* const kShotRun = "hits=118 isBase=1 sup=10 dyn=8 copy=9 made=Base";

TEST_F(ClassFile, RoundTripGivesTheSameClassAndItRuns) {
  ASSERT_EQ(RunBody(shot_), kShotRun);  // the hand-built class itself is right

  // Saves to a real file under its proper name; the other tests go through strings.
  const std::string path = (dir_ / ClassFileName(src_, dir_.string())).string();
  SaveClassFile(shot_, path);
  TClassRecord* copy = FreshShot();
  ASSERT_TRUE(LoadClassFile(copy, path));

  EXPECT_TRUE(copy->compiled);
  EXPECT_EQ(copy->superclass, base_);
  ASSERT_EQ(copy->fieldNames.Count(), shot_->fieldNames.Count());
  for (int i = 0; i < copy->fieldNames.Count(); ++i) EXPECT_EQ(copy->fieldNames.NameAt(i), shot_->fieldNames.NameAt(i));
  // Same slots: inherited functions shared, own ones new and owned by the copy.
  ASSERT_EQ(copy->methods.size(), shot_->methods.size());
  for (std::size_t i = 0; i < copy->methods.size(); ++i) {
    TFunction* was = shot_->methods[i];
    TFunction* is = copy->methods[i];
    EXPECT_EQ(is->nameId, was->nameId) << i;
    EXPECT_EQ(is->kind, was->kind) << i;
    if (was->owner == shot_) {
      EXPECT_EQ(is->owner, copy) << i;
    } else {
      EXPECT_EQ(is, was) << i;
    }
  }
  EXPECT_EQ(copy->ConstructorOf()->owner, copy);

  // Bound code is the original code word for word, except the native, which is the copy's own.
  TNormalFunction* run = Method(shot_, "run");
  TNormalFunction* copyRun = Method(copy, "run");
  EXPECT_EQ(copyRun->localNames, run->localNames);
  EXPECT_EQ(copyRun->LocalCount(), 1);
  std::vector<uint32_t> expected = Words(*run->Code());
  // The expected words start as the original code, and only the operand of each native call is
  // replaced. Offsets are in bytes, so at / 4 is the word of the opcode; one word further is the
  // argument count and two further the function.
  for (const TCodeSymbol& e : run->Code()->symbols)
    if (e.op == Op_NativeCall)
      for (int32_t at : e.offsets) expected[at / 4 + 2] = ToRef(copy->FindMethod("nat"));
  EXPECT_EQ(Words(*copyRun->Code()), expected);
  EXPECT_EQ(Listing(*copyRun->Code()), Listing(*run->Code()));
  EXPECT_EQ(Words(*copy->bodyCode), Words(*shot_->bodyCode));
  EXPECT_EQ(Words(*Method(copy, "constructor")->Code()), Words(*Method(shot_, "constructor")->Code()));

  // Source positions survive: the owner is the copy.
  EXPECT_EQ(copyRun->Code()->PositionOf(copyRun->CodeStart() + 1), "loaded.Shot,10");
  EXPECT_EQ(copy->bodyCode->PositionOf(copy->bodyCode->Start() + 1), "loaded.Shot,200");

  // The copy has a native function object of its own, so Nat is registered for it before the body,
  // which reaches nat through run(), is executed.
  RegisterNative(copy, "nat", Nat);
  EXPECT_EQ(RunBody(copy), kShotRun);
}

TEST_F(ClassFile, ListingNamesEveryRecord) {
  TCodeBlock& body = *shot_->bodyCode;
  // PushThis fills bytes 0 to 3, the call with its two operands 4 to 15 and the pop 16 to 19, so
  // the push is at 20. A pushed constant has a record too, with no name.
  EXPECT_EQ(Listing(body), (std::vector<std::string>{"op=Op_SCall ,addr=4 ,info=run", "op=Op_Push ,addr=20 ,info="}));
}

TEST_F(ClassFile, TouchingTheSourceMakesTheFileOutdated) {
  const std::string bytes = Bytes(shot_);
  const auto stamp = fs::last_write_time(src_);
  // Two hours are far more than the two-second steps of the stored time, so the change cannot be
  // lost in rounding.
  fs::last_write_time(src_, stamp + std::chrono::hours(2));
  TClassRecord* copy = FreshShot();
  EXPECT_FALSE(Load(copy, bytes));
  ExpectEmpty(copy);
  fs::last_write_time(src_, stamp);  // the same text and time again: the file is good
  EXPECT_TRUE(Load(copy, bytes));
}

TEST_F(ClassFile, FormatNumberAndSuperclassState) {
  std::string bytes = Bytes(shot_);
  TClassRecord* copy = FreshShot();
  std::string other = bytes;
  // The first word of the file is the format number. Nothing else is changed, so the refusal comes
  // from it alone.
  PutWord(other, 0, kClassFileFormat + 1);
  EXPECT_FALSE(Load(copy, other));

  base_->compiled = false;  // waiting for its own compilation
  // A superclass that is not compiled gives a plain false and no exception. The same bytes load as
  // soon as the flag is back.
  EXPECT_FALSE(Load(copy, bytes));
  ExpectEmpty(copy);
  base_->compiled = true;
  EXPECT_TRUE(Load(copy, bytes));
}

TEST_F(ClassFile, SuperclassThatWouldMakeACycleIsRefused) {
  const std::string bytes = Bytes(shot_);  // Shot extends Base
  TClassRecord* copy = FreshShot();
  base_->superclass = copy;  // Base extends the Shot being loaded
  bool loaded = Load(copy, bytes);
  TClassRecord* super = copy->superclass;
  base_->superclass = k_.object;
  copy->superclass = nullptr;  // the checks below must not walk a cycle
  EXPECT_FALSE(loaded);
  EXPECT_EQ(super, nullptr);
  ExpectEmpty(copy);
}

TEST_F(ClassFile, FailuresThatRaiseTheirMessages) {
  TMarkedMessages messages;
  const std::string bytes = Bytes(shot_);
  TClassRecord* copy = FreshShot();
  // Gives the text of the exception a load raises, after checking that the record was left empty.
  // A load that returns, with true or false, gives "(no exception)", so it cannot match an
  // expected message by accident.
  auto message = [&](const std::string& file) -> std::string {
    try {
      Load(copy, file);
    } catch (const std::runtime_error& e) {
      ExpectEmpty(copy);
      return e.what();
    }
    return "(no exception)";
  };

  // An unknown function kind.
  std::string kind = bytes;
  // The new name has the same 15 letters less one changed, so every stored length stays right and
  // only the kind is unknown.
  kind.replace(kind.find("TNormalFunction"), 15, "TNormalFunctioX");
  EXPECT_EQ(message(kind), "<Class File>Shot< is broken>");

  // A superclass that no longer exists.
  base_->name = "Gone";
  // The file names its superclass by full path. Base is still there and compiled, but it no longer
  // answers to classes.Base.
  EXPECT_EQ(message(bytes), "<SuperClass>classes.Base<" + Sjis("はありません。") + ">");
  base_->name = "Base";

  // A stored global that no longer resolves: the load fails, the class recompiles.
  auto* global = new TGlobalValue("gone", "");
  k_.root->Add(global);
  // This class keeps the source path of Shot, so its time stamp is current and the load gets as
  // far as binding the global.
  TClassRecord* user = FreshShot();
  user->name = "User";
  user->src = src_;
  user->superclass = k_.object;
  user->InheritMethods();
  user->InheritFields();
  TCodeWriter w(user);
  w.WritePush(TValue::Ref(global->GetValueCell()), "gone");
  w.WriteDeref();
  w.WritePop();
  w.WriteHalt();
  user->bodyCode = w.Finish();
  Optimize(*user->bodyCode);
  user->compiled = true;
  const std::string withGlobal = Bytes(user);
  // The global is removed only after saving: the code needs its cell while it is written, and the
  // stored name has nothing to resolve to afterwards.
  k_.root->Remove(global);
  EXPECT_EQ(message(withGlobal), "<Value>gone< is not found.>");
}

// Each op kind that Bind rewrites, and each failure.
TEST_F(ClassFile, BindEveryOpKind) {
  // A record offset counts bytes and word counts code words from the start of the block. In a
  // fused instruction the record points inside it: for the fused static member it is 4, and the
  // operand follows at byte 8, which is word 2.
  struct Row {
    const char* what;
    std::vector<uint32_t> code;  // ends in Op_Halt
    TCodeSymbol record;
    int word;           // the operand word Bind writes
    uint32_t expected;  // its value afterwards
  };
  const int32_t slotOfTwice = shot_->NamedSlot("twice");
  // Operands such as 99 are wrong values, so a row passes only if Bind writes the right one. The
  // expected values are worked out before the first Bind: the new field is to get the field count
  // as it stands now, the next free index.
  const std::vector<Row> rows = {
      {"global push", {Op_Push, vtNull, 0, Op_Halt}, {Op_Push, "$score", {0}}, 2, ToRef(scoreCell_)},
      {"global push tag", {Op_Push, vtNull, 0, Op_Halt}, {Op_Push, "$score", {0}}, 1, vtRef},
      {"fused global read", {Op_Push_Deref, vtRef, 0, 38, Op_Halt}, {Op_Push, "$score", {0}}, 2, ToRef(scoreCell_)},
      {"constant push untouched", {Op_Push, vtInt, 42, Op_Halt}, {Op_Push, "", {0}}, 2, 42},
      {"static member", {Op_SMemberValPtr, 99, Op_Halt}, {Op_SMemberValPtr, "dyn", {0}}, 1,
       static_cast<uint32_t>(shot_->FieldIndex("dyn"))},
      {"fused static member", {Op_PushThis_SMemberValPtr, 4, 99, Op_Halt}, {Op_SMemberValPtr, "dyn", {4}}, 2,
       static_cast<uint32_t>(shot_->FieldIndex("dyn"))},
      {"new field", {Op_SMemberValPtr, 99, Op_Halt}, {Op_SMemberValPtr, "brandNew", {0}}, 1,
       static_cast<uint32_t>(shot_->fieldNames.Count())},
      {"named member", {Op_DMemberValPtr, 0, 0, Op_Halt}, {Op_DMemberValPtr, "life", {0}}, 1,
       static_cast<uint32_t>(Intern("life"))},
      {"call by name", {Op_DCall, 0, 0, 0, Op_Halt}, {Op_DCall, "twice", {0}}, 2, static_cast<uint32_t>(Intern("twice"))},
      {"call by slot", {Op_SCall, 0, 99, Op_Halt}, {Op_SCall, "TWICE", {0}}, 2, static_cast<uint32_t>(slotOfTwice)},
      {"super constructor", {Op_SuperCall, 0, 0, Op_Halt}, {Op_SuperCall, "constructor", {0}}, 2, ToRef(baseCtor_)},
      {"super destructor", {Op_SuperCall, 0, 0, Op_Halt}, {Op_SuperCall, "destructor", {0}}, 2, ToRef(baseDtor_)},
      {"super method", {Op_SuperCall, 0, 0, Op_Halt}, {Op_SuperCall, "twice", {0}}, 2, ToRef(baseTwice_)},
      {"native", {Op_NativeCall, 0, 0, Op_Halt}, {Op_NativeCall, "nat", {0}}, 2, ToRef(shot_->FindMethod("nat"))},
      {"constructor", {Op_Constructor, 0, 0, Op_Halt}, {Op_Constructor, "classes.Base", {0}}, 2, ToRef(base_)},
      {"is by alias", {Op_Is, 0, Op_Halt}, {Op_Is, "Base", {0}}, 1, ToRef(base_)},
      {"other ops untouched", {Op_Jump, 0, Op_Halt}, {Op_Jump, "x", {0}}, 1, 0},
  };
  for (const Row& row : rows) {
    // TCodeBlock takes its length in bytes, four for each word.
    TCodeBlock info(row.code.data(), static_cast<int32_t>(row.code.size() * 4));
    info.symbols = {row.record};
    Bind(info, shot_);
    EXPECT_EQ(info.owner, shot_) << row.what;
    EXPECT_EQ(info.Code()[row.word], row.expected) << row.what;
  }
}

TEST_F(ClassFile, BindFailureMessages) {
  TMarkedMessages messages;
  // A resource that exists but has neither a value cell nor a class behind it. It shows that
  // finding the name is not enough.
  auto* folder = new TResourceList("folder", "");
  k_.root->Add(folder);
  struct Row {
    TClassRecord* cls;
    std::vector<uint32_t> code;
    TCodeSymbol record;
    const char* message;
  };
  const std::vector<Row> rows = {
      {shot_, {Op_Push, 0, 0, Op_Halt}, {Op_Push, "no.such", {0}}, "<Value>no.such< is not found.>"},
      {shot_, {Op_Push, 0, 0, Op_Halt}, {Op_Push, "folder", {0}}, "<Value>folder< is not found.>"},  // no cell
      {shot_, {Op_SCall, 0, 0, Op_Halt}, {Op_SCall, "nope", {0}}, "<Method>nope< is not found.>"},
      {shot_, {Op_SuperCall, 0, 0, Op_Halt}, {Op_SuperCall, "nope", {0}}, "<Method super.>nope< is not found.>"},
      {k_.object, {Op_SuperCall, 0, 0, Op_Halt}, {Op_SuperCall, "constructor", {0}},
       "<Method super.>constructor< is not found.>"},  // no superclass
      {shot_, {Op_NativeCall, 0, 0, Op_Halt}, {Op_NativeCall, "nope", {0}}, "<native Method>nope< is not found.>"},
      {shot_, {Op_Constructor, 0, 0, Op_Halt}, {Op_Constructor, "classes.Nope", {0}},
       "<Class>classes.Nope< is not found.>"},
      // A resource that is no class cannot be instantiated or tested against.
      {shot_, {Op_Constructor, 0, 0, Op_Halt}, {Op_Constructor, "folder", {0}}, "<Class>folder< is not found.>"},
      {shot_, {Op_Is, 0, Op_Halt}, {Op_Is, "$score", {0}}, "<Class>$score< is not found.>"},
      // A record past the code.
      {shot_, {Op_Halt}, {Op_DCall, "x", {0}}, "<Class File>Shot< is broken>"},
  };
  for (const Row& row : rows) {
    TCodeBlock info(row.code.data(), static_cast<int32_t>(row.code.size() * 4));
    info.symbols = {row.record};
    try {
      Bind(info, row.cls);
      // Reached only if Bind returns normally. It records a failure without throwing, so the
      // remaining rows still run.
      ADD_FAILURE() << row.message << ": bound";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), std::string(row.message));
    }
  }
}

// Stored code that would be unsafe to run is refused before anything binds or
// runs: by the checker itself, and through a class file holding it.
TEST_F(ClassFile, UnsafeCodeIsRefused) {
  constexpr uint32_t H = Op_Halt;
  // The word for -4. As a jump distance it leads one word back, and as a local index it is
  // negative.
  const uint32_t back4 = static_cast<uint32_t>(-4);
  struct Row {
    const char* what;
    std::vector<uint32_t> code;
    std::vector<TCodeSymbol> symbols;
    int32_t locals;
    const char* fault;  // part of the checker's text; empty: the block is sound
  };
  // Jump distances count bytes from the jump. In "jump into an instruction" the jump is at 12 and
  // -8 leads to 4, the middle of the push. In "paths meeting at different depths" JumpZero is at
  // 12 and leads to 24 with an empty stack, while the other path gets there after PushThis with
  // one value on it.
  const std::vector<Row> rows = {
      {"sound", {Op_PushThis, Op_Ret, H}, {}, 0, ""},
      {"unreachable code is not run", {H, Op_Pop, H}, {}, 0, ""},
      {"bound object push", {Op_Push, vtObject, 8, Op_Pop, H}, {{Op_Push, "$g", {0}}}, 0, ""},
      {"member record inside a fused instruction", {Op_PushThis_SMemberValPtr, 4, 0, Op_Pop, H},
       {{Op_SMemberValPtr, "x", {4}}}, 0, ""},
      {"local below the count", {Op_LocalValPtr, 1, Op_Pop, H}, {}, 2, ""},
      {"empty block", {}, {}, 0, "code length"},
      {"opcode above 48", {49, H}, {}, 0, "opcode 49"},
      {"opcode as -1", {0xFFFFFFFF, H}, {}, 0, "opcode"},
      {"Op_Point in code", {Op_Point, 0, 0, 0, H}, {}, 0, "opcode 47"},
      {"instruction past the end", {H, Op_Push, vtInt}, {}, 0, "past the end"},
      {"no Op_Halt at the end", {Op_PushThis, Op_Ret}, {}, 0, "Op_Halt"},
      {"string length not whole words", {Op_PushString, 6, 0, 0, H}, {}, 0, "string length"},
      {"string length 0", {Op_PushString, 0, Op_Push, H}, {}, 0, "string length"},
      {"string past the end", {Op_PushString, 400, 0, H}, {}, 0, "past the end"},
      {"string header cut", {H, Op_PushString}, {}, 0, "string header"},
      {"string without NUL", {Op_PushString, 4, 0x41414141, Op_Pop, H}, {}, 0, "NUL"},
      {"jump past the end", {Op_Jump, 100, H}, {}, 0, "jump target"},
      {"jump before the start", {Op_Jump, back4, H}, {}, 0, "jump target"},
      {"jump into an instruction", {Op_Push, vtInt, 0, Op_Jump, static_cast<uint32_t>(-8), H}, {}, 0, "jump target"},
      {"for-in exit outside", {Op_DoForIn, 64, H}, {}, 0, "jump target"},
      {"unbound object push", {Op_Push, vtObject, 8, Op_Pop, H}, {}, 0, "unbound"},
      {"unbound reference push", {Op_Push, vtRef, 8, Op_Pop, H}, {}, 0, "unbound"},
      {"unbound native push", {Op_Push, vtNative, 8, Op_Pop, H}, {}, 0, "unbound"},
      {"tag word with high bytes", {Op_Push, 0x100 | vtInt, 8, Op_Pop, H}, {}, 0, "unbound"},
      {"global read with a constant record", {Op_Push_Deref, vtRef, 8, 38, Op_Pop, H}, {{Op_Push, "", {0}}}, 0,
       "unbound"},
      {"unbound super call", {Op_PushThis, Op_SuperCall, 0, 8, Op_Pop, H}, {}, 0, "unbound"},
      {"unbound native call", {Op_PushThis, Op_NativeCall, 0, 8, Op_Pop, H}, {}, 0, "unbound"},
      {"unbound constructor", {Op_PushThis, Op_Constructor, 0, 8, Op_Pop, H}, {}, 0, "unbound"},
      {"unbound is", {Op_PushThis, Op_Is, 8, Op_Pop, H}, {}, 0, "unbound"},
      {"call bound by an idle record", {Op_PushThis, Op_SuperCall, 0, 8, Op_Pop, H}, {{Op_Add, "x", {4}}}, 0,
       "unbound"},
      {"record of another op", {Op_PushThis, Op_SuperCall, 0, 8, Op_Pop, H}, {{Op_NativeCall, "x", {4}}}, 0,
       "off its instruction"},
      {"record inside a string", {Op_PushString, 8, 0, 0, Op_Pop, H}, {{Op_SMemberValPtr, "x", {8}}}, 0,
       "off its instruction"},
      {"record on a jump", {Op_Jump, 8, H}, {{Op_SMemberValPtr, "x", {0}}}, 0, "off its instruction"},
      {"record past the code", {H}, {{Op_DCall, "x", {400}}}, 0, "off its instruction"},
      {"negative record offset", {H}, {{Op_DCall, "x", {-4}}}, 0, "off its instruction"},
      {"local at the count", {Op_LocalValPtr, 1, Op_Pop, H}, {}, 1, "local index 1"},
      {"negative local", {Op_LocalValPtr, back4, Op_Pop, H}, {}, 1, "local index -4"},
      {"fused local read at the count", {Op_LocalValPtr_Deref, 3, 38, Op_Pop, H}, {}, 3, "local index 3"},
      {"pop of nothing", {Op_Pop, H}, {}, 0, "underflow"},
      {"operator with one operand", {Op_PushThis, Op_Add, Op_Pop, H}, {}, 0, "underflow"},
      {"call without its arguments", {Op_PushThis, Op_DCall, 1, 0, 0, Op_Pop, H}, {}, 0, "underflow"},
      {"call with an absurd count", {Op_PushThis, Op_DCall, 0xFFFFFFFF, 0, 0, Op_Pop, H}, {}, 0, "underflow"},
      {"return of nothing", {Op_Ret, H}, {}, 0, "underflow"},
      {"for-in cleanup of too few slots", {Op_PushThis, Op_PushThis, Op_ClearForIn, H}, {}, 0, "underflow"},
      {"paths meeting at different depths", {Op_Push, vtInt, 1, Op_JumpZero, 12, Op_PushThis, H}, {}, 0, "meet"},
      {"loop that grows the stack", {Op_PushThis, Op_Jump, back4, H}, {}, 0, "meet"},
  };
  for (const Row& row : rows) {
    std::string fault = CheckStoredCode(reinterpret_cast<const uint8_t*>(row.code.data()),
                                        static_cast<int32_t>(row.code.size() * 4), row.symbols, {}, row.locals);
    // Rows without a fault text must pass the checker and stop here. Only refused blocks go on
    // into a class file.
    if (*row.fault == '\0') {
      EXPECT_EQ(fault, "") << row.what;
      continue;
    }
    EXPECT_NE(fault.find(row.fault), std::string::npos) << row.what << ": " << fault;

    // The same block as a function of a stored class.
    TClassRecord* bad = FreshShot();
    bad->superclass = k_.object;
    auto* f = new TNormalFunction(bad, Intern("f"));
    // Gives the function as many locals as the row names, so the check made while loading works
    // with the same limit as the direct one above.
    f->localNames.assign(row.locals, "v");
    auto info = std::make_unique<TCodeBlock>(row.code.data(), static_cast<int32_t>(row.code.size() * 4));
    info->symbols = row.symbols;
    f->SetCode(std::move(info));
    bad->AddMethod(f);
    // The class body is a lone Op_Halt with nothing to object to, so f is the only reason for the
    // load to fail.
    bad->bodyCode = TAsm().Op(Op_Halt).Build();
    const std::string bytes = Bytes(bad);
    // The record is emptied by hand before it is used for loading. Otherwise ExpectEmpty would
    // find what this test put in and not what Load left behind.
    bad->Uncompile();
    bad->superclass = nullptr;
    EXPECT_FALSE(Load(bad, bytes)) << row.what;
    ExpectEmpty(bad);
  }
  // A point outside the block.
  const uint32_t halt = Op_Halt;
  // The block is 4 bytes long and the point claims offset 8.
  EXPECT_NE(CheckStoredCode(reinterpret_cast<const uint8_t*>(&halt), 4, {}, {{"1", 8}}, 0), "");
}

TEST_F(ClassFile, AbsurdCountsAndLengths) {
  const std::string bytes = Bytes(shot_);
  // The superclass name has its length at byte 8 and its text from 12, 13 bytes with the closing
  // NUL, so the field count is at 25. The body code is the last thing in the file, and its length
  // is the word just before it.
  const std::size_t superLength = std::string("classes.Base").size() + 1;
  const std::size_t fieldCount = 12 + superLength;
  const std::size_t bodyLength = bytes.size() - shot_->bodyCode->Length() - 4;
  struct Patch {
    const char* what;
    std::size_t at;
    uint32_t value;
  };
  // Shot adds six fields of its own, so with 7 the reader takes the bytes after the last name for
  // one more. The last row makes the code shorter by one word, which leaves four bytes unread;
  // that must be refused as well.
  const Patch patches[] = {
      {"superclass name length", 8, 0x7FFFFFFF},
      {"superclass name length 0", 8, 0},
      {"negative string length", 8, 0xFFFFFFFF},
      {"field count", fieldCount, 0x7FFFFFFF},
      {"negative field count", fieldCount, 0xFFFFFFFF},
      {"field count one too many", fieldCount, 7},  // shifts everything after it
      {"body code overrunning", bodyLength, static_cast<uint32_t>(shot_->bodyCode->Length() + 4)},
      {"body code huge", bodyLength, 0x7FFFFFF0},
      {"body code shorter, bytes left over", bodyLength, static_cast<uint32_t>(shot_->bodyCode->Length() - 4)},
  };
  TClassRecord* copy = FreshShot();
  // The undamaged bytes have to load first. Only then does a refusal below say something about the
  // patch.
  ASSERT_TRUE(Load(copy, bytes));
  copy->Uncompile();
  copy->superclass = nullptr;
  for (const Patch& p : patches) {
    std::string damaged = bytes;
    PutWord(damaged, p.at, p.value);
    EXPECT_FALSE(Load(copy, damaged)) << p.what;
    ExpectEmpty(copy);
  }
  // Adding a char appends it even when it is zero, so the file really is one byte longer.
  EXPECT_FALSE(Load(copy, bytes + '\0')) << "a byte after the class body";
}

TEST_F(ClassFile, TruncatedAtEveryOffset) {
  const std::string bytes = Bytes(shot_);
  TClassRecord* copy = FreshShot();
  // Covers every proper prefix, from no bytes at all to all but the last one.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    EXPECT_FALSE(Load(copy, bytes.substr(0, n))) << n;
    if (copy->compiled || !copy->methods.empty()) {
      ADD_FAILURE() << "cut at " << n << " left the class filled";
      // Empties the record again, so that one bad cut is reported once and does not spoil the
      // results of the cuts after it.
      copy->Uncompile();
    }
  }
  // The same record still takes the whole file after all the refusals.
  EXPECT_TRUE(Load(copy, bytes));
}

// Random damage: whatever a flipped byte does, the load ends in false, an
// exception or a class whose code still passes the checks; never a crash.
TEST_F(ClassFile, FlippedBytesNeverCrash) {
  const std::string bytes = Bytes(shot_);
  TClassRecord* copy = FreshShot();
  // The fixed seed makes the damage the same on each run with the same library, so a failing round
  // can be repeated.
  std::mt19937 random(12700);
  std::uniform_int_distribution<std::size_t> where(0, bytes.size() - 1);
  // Starts at 1 because an exclusive or with 0 would leave the byte as it was.
  std::uniform_int_distribution<int> bits(1, 255);
  int refused = 0, raised = 0, loaded = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string damaged = bytes;
    // Rounds take one, two and three flips in turn. Two flips may hit the same byte, so in rare
    // rounds the damage can cancel out.
    int flips = 1 + round % 3;
    for (int i = 0; i < flips; ++i) damaged[where(random)] ^= static_cast<char>(bits(random));
    try {
      if (!Load(copy, damaged)) {
        ++refused;
        ExpectEmpty(copy);
        continue;
      }
    } catch (const std::exception&) {
      ++raised;
      ExpectEmpty(copy);
      continue;
    }
    ++loaded;
    // A class that loaded in spite of the damage is checked again after binding. Inherited
    // functions belong to other classes and natives have no code block, so both are passed over;
    // the cast relies on that.
    for (TFunction* f : copy->methods)
      if (f->owner == copy && f->IsScript()) {
        auto* nf = static_cast<TNormalFunction*>(f);
        TCodeBlock* code = nf->Code();
        EXPECT_EQ(CheckStoredCode(code->Start(), code->Length(), code->symbols, code->points, nf->LocalCount()), "");
      }
    // Makes the record empty for the next round, whose checks expect a fresh one.
    copy->Uncompile();
    copy->superclass = nullptr;
  }
  // Guards the test itself: most of the damage must be noticed, but some rounds must also get past
  // the plain refusals, or the checks above would not have been used.
  EXPECT_GT(refused, 1000);
  EXPECT_GT(raised + loaded, 0);
}

TEST(ClassFileName, MadeFromThePathBelowTheProgramFolder) {
  struct Row {
    const char* src;
    const char* home;
    const char* name;
  };
  // Separators, dots and the hyphen are left out, while letters, digits and the underscore stay. A
  // step up from the program folder becomes @: /play/other is reached from /play/game by one step
  // and gives "@other", and /a/b/c from /a/x/y by two and gives "@@bc". Two dots inside a name
  // become @ as well.
  const Row rows[] = {
      {"/game/Usr/Shot.mevok", "/game", "c127_UsrShotmevok"},
      {"/game/Usr/Shot.mevok", "/game/", "c127_UsrShotmevok"},
      {"/GAME/usr/my_shot2.mevok", "/game", "c127_usrmy_shot2mevok"},  // the folder matches ignoring case
      {"/play/other/B.mevok", "/play/game", "c127_@otherBmevok"},
      {"/a/b/c/D.mevok", "/a/x/y", "c127_@@bcDmevok"},
      {"/x/y.mevok", "/game", "c127_xymevok"},  // nothing shared but the root: absolute
      {"\\game\\Usr\\Shot.mevok", "/game", "c127_UsrShotmevok"},
      // "ショット": double-byte characters go whole, ASCII-looking trail bytes too.
      {"/game/Usr/\x83\x56\x83\x87\x83\x62\x83\x67-1.mevok", "/game", "c127_Usr1mevok"},
      {"/game/a..b/C.mevok", "/game", "c127_a@bCmevok"},
  };
  // The documented name, then "_" and eight hex digits of a hash of the path.
  for (const Row& row : rows) {
    std::string name = ClassFileName(row.src, row.home);
    // The last nine characters are the underscore and the hash. They are checked by form only, and
    // the readable part before them is compared as a whole.
    EXPECT_EQ(name.substr(0, name.size() - 9), row.name) << row.src;
    EXPECT_EQ(name[name.size() - 9], '_') << row.src;
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef", name.size() - 8), std::string::npos) << name;
  }
}

TEST(ClassFileName, DifferentSourcesNeverShareOne) {
  const struct {
    const char* a;
    const char* b;
    // The first pair loses its slashes and gives the same letters, abcmevok, and the third differs
    // only in a double-byte character that is dropped. There the hash has to tell the names apart.
    // Backslashes and slashes mean the same path, so that pair must agree.
    bool same;
  } rows[] = {
      {"/game/a/bc.mevok", "/game/ab/c.mevok", false},
      {"/game/Usr/Dup.mevok", "/game/Usr/dup.mevok", false},
      {"/game/Usr/caf\x82\xa0.mevok", "/game/Usr/caf\x82\xa2.mevok", false},
      {"/game/Usr/Shot.mevok", "\\game\\Usr\\Shot.mevok", true},
      {"/game/Usr/Shot.mevok", "/game/Usr/Shot.mevok", true},
  };
  for (const auto& row : rows)
    EXPECT_EQ(ClassFileName(row.a, "/game") == ClassFileName(row.b, "/game"), row.same) << row.a << " " << row.b;
}

TEST(SourceFileAge, PackedLocalTimeOrMinusOne) {
  std::tm tm{};
  tm.tm_year = 2024 - 1900;
  tm.tm_mon = 4;
  tm.tm_mday = 17;
  tm.tm_hour = 13;
  tm.tm_min = 45;
  tm.tm_sec = 37;
  // Lets mktime work out whether daylight saving time applies, so the local time stays 13:45:37 in
  // any time zone.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  // From the top bits down: years since 1980 (2024 gives 44), month, day, hour, minute and seconds
  // halved. 37 seconds become 18, so an odd second is lost.
  const int32_t packed = 44 << 25 | 5 << 21 | 17 << 16 | 13 << 11 | 45 << 5 | 18;
  EXPECT_EQ(PackFileTime(t), packed);
  EXPECT_EQ(PackFileTime(0), 0);  // 1970: before the packed calendar

  const fs::path file = fs::temp_directory_path() / ("mevok_age_" + std::to_string(getpid()));
  std::ofstream(file) << "x";
  // File times may count from another starting point than the system clock, so the value is
  // converted before it is set.
  fs::last_write_time(file, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(t)));
  EXPECT_EQ(SourceFileAge(file.string()), packed);
  fs::remove(file);
  // A missing file, a folder and an empty path all give -1, which differs from the 0 for a time
  // too early to pack.
  EXPECT_EQ(SourceFileAge(file.string()), -1);
  EXPECT_EQ(SourceFileAge(fs::temp_directory_path().string()), -1);
  EXPECT_EQ(SourceFileAge(""), -1);
}

}  // namespace
}  // namespace mevok::test
