/*
 * Holds compiled code blocks and the functions that run them. A block copies its instruction words
 * into the low heap and keeps the name references and source positions that lead from a code
 * address back to the source. Giving a function new code refreshes its cached start and local
 * count and forgets its forwarder shape, which is matched against the body again when next asked
 * for.
 */
#include "function.h"

#include <cstring>

#include "errors.h"
#include "msg.h"
#include "names.h"
#include "opcodes.h"
#include "class_record.h"
#include "sjis.h"
#include "stats.h"

namespace mevok {

TCodeBlock::TCodeBlock(const void* code, int32_t length) : length_(length) {
  // One spare word past the end keeps a walker that reads an opcode at the end inside the block.
  code_ = static_cast<uint32_t*>(LowAlloc(static_cast<std::size_t>(length) + 4));
  if (length > 0) std::memcpy(code_, code, length);
  ++gRuntime.stats.codeBlocks;
  ++gRuntime.stats.blocks;
}

TCodeBlock::~TCodeBlock() {
  LowFree(code_, static_cast<std::size_t>(length_) + 4);
  --gRuntime.stats.codeBlocks;
  --gRuntime.stats.blocks;
}

// Points stay in the order added, which PointBefore relies on. Other references with the same op
// and exact text share one symbol: a name used at offsets 8 and 40 is one entry with two offsets.
void TCodeBlock::AddSymbol(int32_t op, int32_t offset, const std::string& text) {
  if (op == 47) {
    points.push_back({text, offset});
    return;
  }
  for (auto& e : symbols)
    if (e.op == op && e.text == text) {
      e.offsets.push_back(offset);
      return;
    }
  symbols.push_back({op, text, {offset}});
}

// Searches from the last point added: with points at 0, 12 and 20, the address Start() + 20 gives
// the one at 12, and Start() itself gives none. On false, *text is left as it was.
bool TCodeBlock::PointBefore(const uint8_t* address, std::string* text) const {
  for (auto it = points.rbegin(); it != points.rend(); ++it)
    if (Start() + it->offset < address) {
      *text = it->text;
      return true;
    }
  return false;
}

std::string TCodeBlock::PositionOf(const uint8_t* address) const {
  std::string text;
  if (!owner || !PointBefore(address, &text)) return "none";
  return owner->FullName() + "," + text;
}

TFunction::TFunction(TClassRecord* owner, int32_t nameId, TFunctionKind kind) : owner(owner), nameId(nameId), kind(kind) {
  ++gRuntime.stats.functions;
}

TFunction::~TFunction() { --gRuntime.stats.functions; }

const std::string& TFunction::GetName() const { return NameOf(nameId); }

const char* TFunction::KindName() const {
  switch (kind) {
    case TFunctionKind::Native: return "TNativeFunction";
    case TFunctionKind::Normal: return "TNormalFunction";
    case TFunctionKind::Constructor: return "TConstructor";
    case TFunctionKind::Destructor: return "TDestructor";
  }
  return "TFunction";
}

void TNormalFunction::SetCode(std::unique_ptr<TCodeBlock> code) {
  code_ = std::move(code);
  // The old block is gone by now, so the cached start and the forwarder's pointers into it must
  // both be replaced.
  codeStart_ = code_ ? code_->Start() : nullptr;
  SyncLocalCount();
}

namespace {

// Whether a forwarder hands the native the arguments its access takes and
// returns what the access gives: the element or value read, or the
// method's argument after a store.
bool AccessFitsShape(TStorageAccess access, const TForwarder& f) {
  switch (access) {
    case TStorageAccess::ListGet:
    case TStorageAccess::TableGet:
    case TStorageAccess::TableRemove: return f.argCount == 1 && !f.returnsArg;
    case TStorageAccess::ListSize: return f.argCount == 0 && !f.returnsArg;
    case TStorageAccess::ListAdd: return f.argCount == 1 && f.returnsArg;
    case TStorageAccess::ListSet:
    case TStorageAccess::TablePut: return f.argCount == 2 && f.returnsArg;
    case TStorageAccess::None: break;
  }
  return false;
}

}  // namespace

void TNormalFunction::DetectForwarder() {
  forwarder = TForwarder();
  // Set before the tests, so that an early return counts as an answer and Forwarder() does not
  // scan again.
  forwarder.state = TForwarder::None;
  if (!code_ || localCount_ != 0 || kind != TFunctionKind::Normal) return;
  const uint32_t* w = code_->Code();
  const uint32_t* end = w + code_->Length() / 4;
  // True when instruction `op` (of `words` words) comes next; steps past it.
  auto take = [&](TOpcode op, int words) {
    if (w + words > end || w[0] != static_cast<uint32_t>(op)) return false;
    w += words;
    return true;
  };
  TForwarder f;
  if (!take(Op_PushThis, 1) || !take(Op_PushThis_SMemberValPtr_Deref, 4)) return;
  // w already stands past the instruction, so w - 2 is the third of its four words; in the
  // three-word instructions below it is the first operand.
  f.fieldWord = w - 2;
  while (f.argCount < TForwarder::kMaxArgs && take(Op_ArgValPtr_Deref, 3)) f.argWords[f.argCount++] = w - 2;
  // The native's count includes the field: two arguments handed on need a count of 3.
  if (!take(Op_NativeCall, 3) || w[-2] != f.argCount + 1u) return;
  f.nativeWord = w - 1;
  // PushThis, the field, NativeCall and Ret make the 4; two arguments and a returned one give 2 +
  // 4 + 2 = 8.
  f.steps = static_cast<uint8_t>(f.argCount + 4);
  const uint32_t* beforePop = w;
  if (take(Op_Pop, 1) && take(Op_ArgValPtr_Deref, 3)) {
    f.returnsArg = true;
    f.returnArgWord = w - 2;
    f.steps += 2;
  } else {
    // take may have stepped past Pop alone; going back makes the Ret test reject such a body.
    w = beforePop;
  }
  if (!take(Op_Ret, 1)) return;
  f.state = TForwarder::Ready;
  const TFunction* native = FromRef<TFunction>(*f.nativeWord);
  if (native && !native->IsScript() && static_cast<const TNativeFunction*>(native)->leaf) {
    TStorageAccess access = static_cast<const TNativeFunction*>(native)->access;
    if (AccessFitsShape(access, f)) {
      f.access = access;
      f.accessNative = *f.nativeWord;
    }
  }
  forwarder = f;
}

namespace {
// The first match wins when several names differ only in case; -1 means none matched.
int IndexIgnoringCase(const std::vector<std::string>& names, const std::string& name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (SameName(names[i], name)) return static_cast<int>(i);
  return -1;
}
}  // namespace

int TNormalFunction::ArgIndex(const std::string& name) const { return IndexIgnoringCase(argNames, name); }
int TNormalFunction::LocalIndex(const std::string& name) const { return IndexIgnoringCase(localNames, name); }

// Until another entry is set, calling the native throws a runtime error.
TNativeFunction::TNativeFunction(TClassRecord* owner, int32_t nameId)
    : TFunction(owner, nameId, TFunctionKind::Native), entry(NativeNotImplemented) {}

void NativeNotImplemented(TValue*, int32_t, int32_t) { throw ERuntimeError(Msg("native Method is not implemented.")); }

void CannotInvoke(const TFunction* f) {
  throw ERuntimeError(Msg(Sjis("Native関数")) + f->GetName() + Msg(" cannot be invoked."));
}

}  // namespace mevok
