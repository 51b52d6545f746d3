// The interpreter's inner loop against Lua 5.4 running the same loop in the
// same process. Each iteration increments a local, reads and writes a field by
// index and another by name, and calls a method that returns.
#include <benchmark/benchmark.h>

#include <lua5.4/lua.hpp>

#include "mini_kernel.h"

namespace mevok::test {
namespace {

constexpr int kIterations = 200000;
// Instructions one iteration executes (loop test 5, local += 4, indexed field 6,
// named field 8, call 3 + callee 2, jump 1).
constexpr int kInstructionsPerIteration = 29;

void BM_Interpreter(benchmark::State& state) {
  TMiniKernel k;
  TClassRecord* c = k.NewClass("Bench", k.object, {"a", "b"});
  TAsm callee;
  callee.PushInt(0).Op(Op_Ret);
  k.AddMethod(c, "f", callee);

  TAsm loop;
  auto top = loop.NewLabel(), done = loop.NewLabel();
  int32_t b = Intern("b"), f = Intern("f");
  loop.Local(0).PushInt(0).Op(Op_Subst).Op(Op_Pop);
  loop.Bind(top).LocalValue(0).ArgValue(0).Op(Op_LT).Jump(Op_JumpZero, done);
  loop.Local(0).PushInt(1).Op(Op_AddSubst).Op(Op_Pop);
  loop.OwnField(0).OwnFieldValue(0).PushInt(1).Op(Op_Add).Op(Op_Subst).Op(Op_Pop);
  loop.Op(Op_PushThis).Member(b).Op(Op_PushThis).MemberValue(b).PushInt(1).Op(Op_Add).Op(Op_Subst).Op(Op_Pop);
  loop.Op(Op_PushThis).DCall(0, f).Op(Op_Pop);
  loop.Jump(Op_Jump, top).Bind(done).PushNull().Op(Op_Ret);
  TFunction* method = k.AddMethod(c, "loop", loop, {"n"}, {"i"});

  TScriptObject* o = c->NewInstance();
  o->Field(0) = TValue::Int(0);
  o->Field(1) = TValue::Int(0);
  for (auto _ : state) {
    TProcess* p = CreateProcessFor(o, method, {TValue::Int(kIterations)});
    while (!p->halted) Run(p, kStepBudget);
    DestroyProcess(p);
  }
  state.counters["instr/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kIterations * kInstructionsPerIteration, benchmark::Counter::kIsRate);
  state.counters["iter/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kIterations, benchmark::Counter::kIsRate);
  if (!k.reporter.errors.empty()) state.SkipWithError(k.reporter.errors[0].text.c_str());
}
BENCHMARK(BM_Interpreter)->Unit(benchmark::kMillisecond);

const char* kLuaLoop = R"(
local o = { a = 0, b = 0 }
function o:f() return 0 end
function run(n)
  local self = o
  local i = 0
  while i < n do
    i = i + 1
    self.a = self.a + 1
    self.b = self.b + 1
    self:f()
  end
end
)";

void BM_Lua54Peer(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  if (luaL_dostring(L, kLuaLoop) != LUA_OK) state.SkipWithError(lua_tostring(L, -1));
  for (auto _ : state) {
    lua_getglobal(L, "run");
    lua_pushinteger(L, kIterations);
    lua_call(L, 1, 0);
  }
  state.counters["iter/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kIterations, benchmark::Counter::kIsRate);
  lua_close(L);
}
BENCHMARK(BM_Lua54Peer)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mevok::test

BENCHMARK_MAIN();
