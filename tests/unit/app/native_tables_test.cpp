// The binding tables against the real kernel: every table names a class the
// kernel has, every binding a native declaration of it, and every native the
// kernel declares gets a host function.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

#include "app/boot.h"
#include "app/native_tables.h"
#include "runtime/class_record.h"
#include "runtime/function.h"
#include "runtime/names.h"
#include "runtime/report.h"
#include "runtime/resource.h"

namespace mevok::test {
namespace {

namespace fs = std::filesystem;

// Keeps only the error texts, in the order reported; prints, traces and the shown flag are
// dropped. A test can then check for an empty list and print the first entry when it is not empty.
class TErrorLog : public TReporter {
 public:
  std::vector<std::string> errors;
  void ConsolePrint(std::string_view, const TTrace&) override {}
  void ErrorReport(std::string_view text, const TTrace&, bool) override { errors.emplace_back(text); }
};

// The kernel is booted once for the suite (a later boot ends it).
class NativeTablesTest : public ::testing::Test {
 protected:
  // Boots from a copy of the kernel in a folder named after the process id, so that two test runs
  // at once do not share files. The reporter is set before the boot so that errors raised while
  // booting are recorded too.
  static void SetUpTestSuite() {
    home = fs::temp_directory_path() / ("mevok_tables_" + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    fs::copy(fs::path(MEVOK_TEST_DATA) / ".." / ".." / "home" / "kernel", home / "kernel", fs::copy_options::recursive);
    SetReporter(&log);
    booted = BootKernel(home.string());
  }
  static void TearDownTestSuite() {
    SetReporter(nullptr);
    fs::remove_all(home);
  }
  // A failed assertion here keeps the test body from running. The log is shared by the suite, so
  // an error recorded in one test also stops the ones after it.
  void SetUp() override {
    ASSERT_TRUE(booted);
    ASSERT_TRUE(log.errors.empty()) << log.errors.front();
  }
  static inline fs::path home;
  static inline TErrorLog log;
  static inline bool booted = false;
};

// Visits r first, then its children depth first. The two checks are independent, so a class that
// is also a list has its children visited too. r must not be null.
void EachClass(TResource* r, const std::function<void(TClassRecord*)>& visit) {
  if (auto* cls = dynamic_cast<TClassRecord*>(r)) visit(cls);
  if (TResourceList* list = r->AsList())
    for (TResource* child : list->Children()) EachClass(child, visit);
}

TEST_F(NativeTablesTest, EveryTableBindsDeclaredNativesOfAKernelClass) {
  for (const TNativeTable* table : KernelNativeTables()) {
    TClassRecord* cls = ClassNamed(table->className);
    ASSERT_NE(cls, nullptr) << table->className;
    for (const TNativeBinding& binding : table->natives) {
      // A null result fails the expectation without ending the loop, so one run names each bad
      // binding.
      TFunction* f = cls->FindMethod(binding.name);
      EXPECT_TRUE(f && f->kind == TFunctionKind::Native) << table->className << "." << binding.name;
    }
  }
}

TEST_F(NativeTablesTest, EveryKernelNativeHasAHostFunction) {
  EachClass(gRuntime.tree.root, [](TClassRecord* cls) {
    for (TFunction* f : cls->methods) {
      // Empty slots and methods owned by another class are passed over, so each native is judged
      // at its owner.
      if (!f || f->owner != cls || f->kind != TFunctionKind::Native) continue;
      EXPECT_NE(static_cast<TNativeFunction*>(f)->entry, &NativeNotImplemented) << cls->name << "." << NameOf(f->nameId);
    }
  });
}

TEST(MissingNativeClasses, StopStartUpWhenStrictAndOnlyWarnOtherwise) {
  TErrorLog log;
  SetReporter(&log);
  const std::vector<std::string> missing = {"classes.lang.NoSuchClass"};
  // An empty list passes even when strict.
  EXPECT_TRUE(AcceptMissingNativeClasses({}, true));
  EXPECT_TRUE(AcceptMissingNativeClasses(missing, false));
  EXPECT_TRUE(log.errors.empty());
  EXPECT_FALSE(AcceptMissingNativeClasses(missing, true));
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("classes.lang.NoSuchClass"), std::string::npos);
  SetReporter(nullptr);
}

TEST_F(NativeTablesTest, ATableForAMissingClassIsNamed) {
  constexpr TNativeBinding kBindings[] = {{"native_nothing", nullptr}};
  const TNativeTable missing = {"classes.lang.NoSuchClass", kBindings};
  // The missing table comes first, so the kernel's own table behind it must still be handled and
  // not be named.
  const TNativeTable* const tables[] = {&missing, KernelNativeTables()[0]};
  EXPECT_EQ(BindNativeTables(tables), std::vector<std::string>{"classes.lang.NoSuchClass"});
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

}  // namespace
}  // namespace mevok::test
