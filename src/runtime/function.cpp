#include "function.h"

#include <cstring>

#include "errors.h"
#include "msg.h"
#include "names.h"
#include "rtti.h"
#include "stats.h"

namespace mevok {

TCompiledInfo::TCompiledInfo(const void* code, int32_t length) : length_(length) {
  // One spare word past the end keeps a walker that reads an opcode at the end inside the block.
  code_ = static_cast<uint32_t*>(LowAlloc(static_cast<std::size_t>(length) + 4));
  if (length > 0) std::memcpy(code_, code, length);
  ++gStats.codeBlocks;
  ++gStats.blocks;
}

TCompiledInfo::~TCompiledInfo() {
  LowFree(code_, static_cast<std::size_t>(length_) + 4);
  --gStats.codeBlocks;
  --gStats.blocks;
}

void TCompiledInfo::AddSymbol(int32_t op, int32_t offset, const std::string& text) {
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

bool TCompiledInfo::PointBefore(const uint8_t* address, std::string* text) const {
  for (auto it = points.rbegin(); it != points.rend(); ++it)
    if (Start() + it->offset < address) {
      *text = it->text;
      return true;
    }
  return false;
}

std::string TCompiledInfo::PositionOf(const uint8_t* address) const {
  std::string text;
  if (!owner || !PointBefore(address, &text)) return "none";
  return owner->FullName() + "," + text;
}

TFunction::TFunction(TRTTI* owner, int32_t nameId, TFunctionKind kind) : owner(owner), nameId(nameId), kind(kind) {
  ++gStats.functions;
}

TFunction::~TFunction() { --gStats.functions; }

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

void TNormalFunction::SetCode(std::unique_ptr<TCompiledInfo> code) {
  code_ = std::move(code);
  codeStart_ = code_ ? code_->Start() : nullptr;
  SyncLocalCount();
}

namespace {
int IndexIgnoringCase(const std::vector<std::string>& names, const std::string& name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (SameName(names[i], name)) return static_cast<int>(i);
  return -1;
}
}  // namespace

int TNormalFunction::ArgIndex(const std::string& name) const { return IndexIgnoringCase(argNames, name); }
int TNormalFunction::LocalIndex(const std::string& name) const { return IndexIgnoringCase(localNames, name); }

TNativeFunction::TNativeFunction(TRTTI* owner, int32_t nameId)
    : TFunction(owner, nameId, TFunctionKind::Native), entry(NativeNotImplemented) {}

void NativeNotImplemented(TValue*, int32_t, int32_t) { throw ERuntimeError(Msg("native Method is not implemented.")); }

}  // namespace mevok
