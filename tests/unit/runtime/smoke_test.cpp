#include <gtest/gtest.h>

#include "mini_kernel.h"
#include "runtime/convert.h"

namespace mevok::test {
namespace {

TEST(Smoke, LoopAddsAndCallsAMethod) {
  TMiniKernel k;
  TClassRecord* c = k.NewClass("Counter", k.object, {"n"});
  // function inc(a) { return a + 1; }
  TAsm inc;
  inc.ArgValue(0).PushInt(1).Op(Op_Add).Op(Op_Ret);
  k.AddMethod(c, "inc", inc, {"a"});
  // body: n = 0; while (n < 10) n = this.inc(n); halt
  TAsm body;
  auto top = body.NewLabel(), done = body.NewLabel();
  body.OwnField(0).PushInt(0).Op(Op_Subst).Op(Op_Pop);
  body.Bind(top).OwnFieldValue(0).PushInt(10).Op(Op_LT).Jump(Op_JumpZero, done);
  body.OwnField(0).Op(Op_PushThis).OwnFieldValue(0).DCall(1, Intern("inc")).Op(Op_Subst).Op(Op_Pop);
  body.Jump(Op_Jump, top).Bind(done).Op(Op_Halt);
  k.SetBody(c, body);
  TScriptObject* o = c->NewInstance();
  TProcess* p = k.Spawn(o);
  mevok::Run(p, kStepBudget);
  EXPECT_TRUE(p->halted);
  EXPECT_EQ(TextOf(o->Field(0)), "10");
  EXPECT_TRUE(k.reporter.errors.empty());
}

TEST(Smoke, StringsAreReclaimedThroughTheirDestructor) {
  TMiniKernel k;
  TClassRecord* c = k.NewClass("S", k.object, {"s"});
  // function grow() { var i = 0; while (i < 100) { s = s + "x"; i += 1; } return null; }
  TAsm grow;
  auto top = grow.NewLabel(), done = grow.NewLabel();
  grow.Local(0).PushInt(0).Op(Op_Subst).Op(Op_Pop);
  grow.Bind(top).LocalValue(0).PushInt(100).Op(Op_LT).Jump(Op_JumpZero, done);
  grow.OwnField(0).OwnFieldValue(0).PushString("x").Op(Op_Add).Op(Op_Subst).Op(Op_Pop);
  grow.Local(0).PushInt(1).Op(Op_AddSubst).Op(Op_Pop);
  grow.Jump(Op_Jump, top).Bind(done).PushNull().Op(Op_Ret);
  TFunction* f = k.AddMethod(c, "grow", grow, {}, {"i"});
  TScriptObject* o = c->NewInstance();
  TProcess* p = k.Spawn(o, f);
  k.RunToEnd(p);
  ASSERT_TRUE(p->halted);
  // An unset field on the left of + yields the right operand, then concatenation starts.
  EXPECT_EQ(TextOf(o->Field(0)), std::string(100, 'x'));
  EXPECT_TRUE(k.reporter.errors.empty()) << k.reporter.errors[0].text;
  // Reuse keeps the pool small: the old strings were taken back.
  EXPECT_LT(k.string->pool.size(), 5u);
}

}  // namespace
}  // namespace mevok::test
