#include <gtest/gtest.h>

#include "runtime/hostobject.h"
#include "runtime/names.h"
#include "runtime/runtime_state.h"

namespace mevok {
namespace {

struct TProbe : THostObject {
  TProbe() : THostObject(THostKind::Other) {}
  const char* TypeName() const override { return "TProbe"; }
};

// A static object of another file that uses the runtime while the program
// starts: a host object in the low heap, an interned name. It goes at exit,
// while the runtime is still there.
struct TBuiltAtStart {
  TProbe* probe = new TProbe;
  int32_t nameId = Intern("builtAtStartName");
  ~TBuiltAtStart() { delete probe; }
};
TBuiltAtStart gBuiltAtStart;

TEST(RuntimeState, WhatStaticObjectsDidAtStartIsNotUndoneWhenTheRuntimeIsBuilt) {
  EXPECT_TRUE(IsMarkedHostObject(gBuiltAtStart.probe->Handle()));
  EXPECT_EQ(NameOf(gBuiltAtStart.nameId), "builtAtStartName");
  EXPECT_EQ(Intern("BUILTATSTARTNAME"), gBuiltAtStart.nameId);
}

}  // namespace
}  // namespace mevok
