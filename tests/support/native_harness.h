// Calling host natives from tests: a mini kernel whose classes declare the
// natives a Bind function registers, and a call that lays out the stack the way
// Op_NativeCall does (argument i is i slots below the result slot). Values
// handed to or returned by natives are held until the end of the test.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "mini_kernel.h"
#include "runtime/convert.h"

namespace mevok::test {

class TNativeHarness {
 public:
  ~TNativeHarness() { ReleaseHeld(); }

  // Releases every held value now (for fixtures that must do so before
  // resetting global state).
  void ReleaseHeld() {
    for (const TValue& v : held_) Release(v);
    held_.clear();
  }

  // A class of the mini kernel declaring these natives (unbound).
  TClassRecord* DeclareClass(const std::string& name, std::initializer_list<const char*> natives) {
    TClassRecord* c = k.NewClass(name, k.object);
    for (const char* n : natives) k.AddNative(c, n, NativeNotImplemented);
    return c;
  }

  TValue Hold(TValue v) {
    Retain(v);
    held_.push_back(v);
    return v;
  }
  TValue Str(const std::string& text) { return Hold(TValue::Object(MakeString(text))); }

  TValue Call(TClassRecord* c, const char* name, std::vector<TValue> args, TValue self = TValue::Null()) {
    auto* f = static_cast<TNativeFunction*>(c->FindMethod(name));
    EXPECT_TRUE(f && f->entry != NativeNotImplemented) << name << " is not bound";
    return Invoke(f, std::move(args), self);
  }

  // Calls f the way Op_NativeCall does: the receiver and the arguments are
  // retained copies on a stack, arg i is i slots below the result slot; the
  // arguments are released afterwards, the result is held.
  TValue Invoke(TNativeFunction* f, std::vector<TValue> args, TValue self = TValue::Null()) {
    std::size_t n = args.size();
    std::vector<TValue> stack(n + 1);
    stack[n] = self;
    Retain(self);
    for (std::size_t i = 0; i < n; ++i) {
      stack[n - 1 - i] = args[i];
      Retain(args[i]);
    }
    try {
      f->entry(&stack[n], static_cast<int32_t>(n), 0);
    } catch (...) {
      for (const TValue& v : stack) Release(v);
      throw;
    }
    for (std::size_t i = 0; i < n; ++i) Release(stack[i]);
    held_.push_back(stack[n]);  // the slot's reference
    return stack[n];
  }

  TMiniKernel k;

 private:
  std::vector<TValue> held_;
};

}  // namespace mevok::test
