// A hand-built kernel for runtime tests: a resource tree with usrglobal and the
// core classes Object, String (field _body, destructor freeing the body) and
// Array (field _x), plus helpers to declare classes and methods with the
// assembler and to record what the reporting channels receive.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assembler.h"
#include "runtime/collector.h"
#include "runtime/elementlist.h"
#include "runtime/interpreter.h"
#include "runtime/names.h"
#include "runtime/process.h"
#include "runtime/report.h"
#include "runtime/resource.h"
#include "runtime/class_record.h"
#include "runtime/string_body.h"

namespace mevok::test {

class TRecordingReporter : public TReporter {
 public:
  struct Report {
    std::string text;
    TTrace trace;
  };
  std::vector<std::string> console;
  std::vector<Report> errors;

  void ConsolePrint(std::string_view text, const TTrace&) override { console.emplace_back(text); }
  void ErrorReport(std::string_view text, const TTrace& trace, bool) override {
    errors.push_back({std::string(text), trace});
  }
  std::vector<std::string> ErrorTexts() const {
    std::vector<std::string> out;
    for (const auto& e : errors) out.push_back(e.text);
    return out;
  }
};

class TMiniKernel {
 public:
  TMiniKernel() {
    SetReporter(&reporter);
    gRuntime.interpreter.lastWarning.clear();
    gRuntime.interpreter.stepAllowance = kStepBudget;
    gRuntime.defaultStackSize = 1024;
    root = new TResourceList("root", "");
    gRuntime.tree.root = root;
    auto* usrglobal = new TResourceList("usrglobal", "");
    root->Add(usrglobal);
    gRuntime.tree.userGlobals = usrglobal;
    classes = new TResourceList("classes", "");
    root->Add(classes);

    object = NewClass("Object", nullptr);
    string = NewClass("String", object, {"_body"});
    array = NewClass("Array", object, {"_x"});
    gRuntime.core.object = object;
    gRuntime.core.string = string;
    gRuntime.core.array = array;
    gRuntime.core.stringBodyField = string->FieldIndex("_body");
    gRuntime.core.arrayListField = array->FieldIndex("_x");

    TNativeFunction* freeBody = AddNative(string, "_free_body", NativeFreeBody);
    TAsm dtor;
    dtor.Op(Op_PushThis).OwnFieldValue(gRuntime.core.stringBodyField).NativeCall(1, freeBody).Op(Op_Pop).PushNull().Op(
        Op_Ret);
    AddMethod(string, "destructor", dtor, {}, {}, TFunctionKind::Destructor);

    // Array frees its element list when destroyed.
    TNativeFunction* freeList = AddNative(array, "native_free", [](TValue* r, int32_t argc, int32_t) {
      if (argc >= 1) delete HostAs<TElementList>(r[-1]);
    });
    TAsm arrayDtor;
    arrayDtor.Op(Op_PushThis).OwnFieldValue(gRuntime.core.arrayListField).NativeCall(1, freeList).Op(Op_Pop).PushNull().Op(
        Op_Ret);
    AddMethod(array, "destructor", arrayDtor, {}, {}, TFunctionKind::Destructor);
  }

  ~TMiniKernel() {
    for (TProcess* p : processes) DestroyProcess(p);
    gRuntime.collector.rootProcess = nullptr;
    ClearValuesAndObjects(root);
    delete root;
    gRuntime.core = {};
    gRuntime.tree.root = nullptr;
    gRuntime.tree.userGlobals = nullptr;
    SetReporter(nullptr);
  }

  // A compiled class with the superclass's methods and fields, then its own fields.
  TClassRecord* NewClass(const std::string& name, TClassRecord* super, std::vector<std::string> fields = {}) {
    auto* c = new TClassRecord(name, "/test/" + name + ".mevok");
    classes->Add(c);
    c->superclass = super;
    c->InheritMethods();
    c->InheritFields();
    for (const auto& f : fields) c->FieldIndex(f);
    c->compiled = true;
    return c;
  }

  TNormalFunction* AddMethod(TClassRecord* c, const std::string& name, TAsm& code, std::vector<std::string> args = {},
                             std::vector<std::string> locals = {},
                             TFunctionKind kind = TFunctionKind::Normal) {
    TNormalFunction* f;
    int32_t id = Intern(name);
    if (kind == TFunctionKind::Constructor)
      f = new TConstructor(c, id);
    else if (kind == TFunctionKind::Destructor)
      f = new TDestructor(c, id);
    else
      f = new TNormalFunction(c, id);
    f->argNames = std::move(args);
    f->localNames = std::move(locals);
    f->SetCode(code.Build(c));
    c->PutMethod(f);
    return f;
  }

  TNativeFunction* AddNative(TClassRecord* c, const std::string& name, TNativeEntry entry) {
    auto* f = new TNativeFunction(c, Intern(name));
    f->entry = entry;
    c->AddMethod(f);
    return f;
  }

  void SetBody(TClassRecord* c, TAsm& code) { c->bodyCode = code.Build(c); }

  // A process running the class body of o (or a method), destroyed with the kernel.
  TProcess* Spawn(TScriptObject* o, TFunction* method = nullptr, const std::vector<TValue>& args = {}) {
    TProcess* p = CreateProcessFor(o, method, args);
    processes.push_back(p);
    return p;
  }

  // Runs the process to its end, resuming it whenever it suspends or is preempted.
  int RunToEnd(TProcess* p, int maxRuns = 1000) {
    int runs = 0;
    while (!p->halted && runs < maxRuns) {
      mevok::Run(p, kStepBudget);
      ++runs;
    }
    return runs;
  }

  // An Array whose element list holds the values.
  TScriptObject* NewArray(const std::vector<TValue>& values) {
    TScriptObject* a = array->NewInstance();
    auto* list = new TElementList();
    for (const auto& v : values) list->Add(v);
    a->Field(gRuntime.core.arrayListField) = TValue::Native(list);
    return a;
  }

  TRecordingReporter reporter;
  TResourceList* root;
  TResourceList* classes;
  TClassRecord* object;
  TClassRecord* string;
  TClassRecord* array;
  std::vector<TProcess*> processes;
};

// A new String held by the test (count 1): nothing releases it, so making the
// next string does not take its block back.
inline TScriptObject* HeldString(std::string text) {
  TScriptObject* s = MakeString(std::move(text));
  ++s->refCount;
  return s;
}

}  // namespace mevok::test
