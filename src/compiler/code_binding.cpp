/*
 * Patches the operand words of a code block with values that hold in this run. For each symbol
 * record the opcode decides where the text is looked up: in the class, its superclass, the name
 * table or the resource tree. The result is written into the instruction at each recorded offset.
 * An unresolved name raises an exception and earlier patches stay in place, so a block whose
 * binding failed must not be run.
 */
#include "code_binding.h"

#include <cstring>
#include <stdexcept>

#include "compile_error.h"
#include "runtime/msg.h"
#include "runtime/names.h"
#include "runtime/opcodes.h"
#include "runtime/resource.h"
#include "runtime/class_record.h"

namespace mevok {

namespace {

[[noreturn]] void NotFound(const char* what, const std::string& name) {
  throw ECompileError(Msg(what) + name + Msg(" is not found."));
}

TResource* ResolveFromRoot(const std::string& name) {
  return gRuntime.tree.root ? gRuntime.tree.root->Resolve(name) : nullptr;
}

// Only a class record can be instantiated or tested against; any other
// resource of that name counts as no class.
TClassRecord* ResolveClass(const std::string& name) {
  TClassRecord* cls = dynamic_cast<TClassRecord*>(ResolveFromRoot(name));
  if (!cls) NotFound("Class", name);
  return cls;
}

// Constructors and destructors are fetched by their role, not through the method table by name.
TFunction* SuperTarget(TClassRecord* cls, const std::string& name) {
  TClassRecord* super = cls->superclass;
  if (!super) return nullptr;
  if (name == "constructor") return super->ConstructorOf();
  if (name == "destructor") return super->DestructorOf();
  return super->FindMethod(name);
}

}  // namespace

void Bind(TCodeBlock& code, TClassRecord* cls) {
  if (!cls) throw std::invalid_argument("Bind without a class");
  code.owner = cls;
  auto* base = reinterpret_cast<uint8_t*>(code.Code());
  // Word 0 is the opcode itself. For an instruction at 8, word 2 covers bytes 16 to 19, so the
  // block must be at least 20 bytes long. The sum is 64-bit so that an offset near the 32-bit
  // limit cannot wrap past the test.
  auto put = [&](int32_t at, int32_t word, uint32_t value) {
    int64_t where = static_cast<int64_t>(at) + 4 * word;
    if (at < 0 || at % 4 != 0 || where + 4 > code.Length())
      throw ECompileError(Msg("Class File") + cls->name + Msg(" is broken"));
    std::memcpy(base + where, &value, 4);
  };
  for (const TCodeSymbol& e : code.symbols) {
    if (e.op == Op_Push && e.text.empty()) continue;  // constants
    for (int32_t at : e.offsets) {
      switch (e.op) {
        case Op_Push: {
          TResource* r = ResolveFromRoot(e.text);
          TValue* cell = r ? r->GetValueCell() : nullptr;
          if (!cell) NotFound("Value", e.text);
          put(at, 1, vtRef);  // the tag word's other bytes are zero
          put(at, 2, ToRef(cell));
          break;
        }
        case Op_SMemberValPtr: put(at, 1, static_cast<uint32_t>(cls->FieldIndex(e.text))); break;
        case Op_DMemberValPtr: put(at, 1, static_cast<uint32_t>(Intern(e.text))); break;
        // In the call instructions word 1 holds the argument count, which does not depend on the
        // run, so the patched word is the second.
        case Op_DCall: put(at, 2, static_cast<uint32_t>(Intern(e.text))); break;
        case Op_SCall: {
          int slot = cls->NamedSlot(e.text);
          if (slot < 0) NotFound("Method", e.text);
          put(at, 2, static_cast<uint32_t>(slot));
          break;
        }
        case Op_SuperCall: {
          TFunction* f = SuperTarget(cls, e.text);
          if (!f) NotFound("Method super.", e.text);
          put(at, 2, ToRef(f));
          break;
        }
        case Op_NativeCall: {
          TFunction* f = cls->FindMethod(e.text);
          if (!f) NotFound("native Method", e.text);
          put(at, 2, ToRef(f));
          break;
        }
        case Op_Constructor: put(at, 2, ToRef(ResolveClass(e.text))); break;
        case Op_Is: put(at, 1, ToRef(ResolveClass(e.text))); break;
        default: break;
      }
    }
  }
}

// A record with three offsets gives three lines, and one without offsets gives none.
std::vector<std::string> Listing(const TCodeBlock& code) {
  std::vector<std::string> lines;
  for (const TCodeSymbol& e : code.symbols)
    for (int32_t at : e.offsets)
      lines.push_back(std::string("op=") + OpcodeName(e.op) + " ,addr=" + std::to_string(at) + " ,info=" + e.text);
  return lines;
}

}  // namespace mevok
