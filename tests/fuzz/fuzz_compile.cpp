// The lexer, parser and compiler together on a whole class text, against the
// booted kernel; the class is not run.
#include <cstddef>
#include <cstdint>
#include <string>

#include "compiler/compile_class.h"
#include "fuzz_kernel.h"
#include "runtime/class_record.h"
#include "runtime/resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mevok::fuzz::BootedHome();
  bool aliasing = mevok::gRuntime.aliasRegistration;
  mevok::gRuntime.aliasRegistration = false;
  auto* cls = new mevok::TClassRecord("fuzzClass", "");
  mevok::gRuntime.aliasRegistration = aliasing;
  mevok::CompileClassText(cls, std::string(reinterpret_cast<const char*>(data), size), false);
  delete cls;
  return 0;
}
