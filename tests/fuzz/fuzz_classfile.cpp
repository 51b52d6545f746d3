// The class-file loader on any bytes (the source age taken from the file, so
// the fuzzer gets past the time stamp), and a class that loads is run: its
// code passed the stored-code check, which must make running it safe.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "compiler/classfile.h"
#include "compiler/snippet.h"
#include "fuzz_kernel.h"
#include "runtime/class_record.h"
#include "runtime/resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mevok::fuzz::BootedHome();
  int32_t age = 0;
  if (size >= 8) std::memcpy(&age, data + 4, 4);
  bool aliasing = mevok::gRuntime.aliasRegistration;
  mevok::gRuntime.aliasRegistration = false;
  auto* cls = new mevok::TClassRecord("fuzzClass", "");
  mevok::gRuntime.aliasRegistration = aliasing;
  try {
    if (mevok::LoadClassFileBytes(cls, std::string_view(reinterpret_cast<const char*>(data), size), age) &&
        cls->compiled)
      mevok::RunBodyToEnd(cls, "fuzzClass");
  } catch (const std::exception&) {
  }
  delete cls;
  return 0;
}
