/*
 * Keeps the records of script classes: method table, field names, instance pool and short-name
 * aliases, and attaches host functions to native methods. A new instance reuses the lowest pool
 * block noted as free, or takes a new one from the low heap; Uncompile frees the whole pool. A
 * block's refCount carries its state: above 0 referenced, 0 in use but unreferenced, below 0
 * destroyed or not yet handed out. The field count per block is fixed by the first instance and
 * must hold until Uncompile, because allocation and freeing both compute the block size from it.
 */
#include "class_record.h"
#include "native_table.h"
#include "runtime_state.h"

#include <algorithm>
#include <bit>

#include "collector.h"
#include "errors.h"
#include "interpreter.h"
#include "markup_escape.h"
#include "msg.h"
#include "object.h"
#include "report.h"
#include "sjis.h"
#include "stats.h"

namespace mevok {


namespace {
std::vector<std::pair<std::string, TClassRecord*>>& Aliases() { return gRuntime.classes.aliases; }
}  // namespace

TClassRecord* FindAlias(std::string_view name) {
  for (auto& [n, c] : Aliases())
    if (SameName(n, name)) return c;
  return nullptr;
}

// A name already present is redirected to the new class and keeps its old spelling, so no second
// entry for it is added here.
void AddAlias(std::string_view name, TClassRecord* cls) {
  for (auto& entry : Aliases())
    if (SameName(entry.first, name)) {
      entry.second = cls;
      return;
    }
  Aliases().emplace_back(std::string(name), cls);
}

std::vector<TClassRecord*>& AllClassRecords() { return gRuntime.classes.all; }

// Matches by record, not by name: every alias of the class goes, while a name since redirected to
// another class stays.
void RemoveAlias(TClassRecord* cls) {
  auto& t = Aliases();
  t.erase(std::remove_if(t.begin(), t.end(), [cls](auto& e) { return e.second == cls; }), t.end());
}

void ForgetAliases() { Aliases().clear(); }

TClassRecord::TClassRecord(std::string name, std::string src, std::string category)
    : TResource(std::move(name), std::move(src)), category(std::move(category)) {
  classValue = TValue::Native(this);
  AllClassRecords().push_back(this);
  // The first record with a name keeps the alias. A later one leaves aliased false, so its
  // destructor does not search the table.
  if (gRuntime.aliasRegistration && !FindAlias(this->name)) {
    AddAlias(this->name, this);
    aliased = true;
  }
}

TClassRecord::~TClassRecord() {
  auto& all = AllClassRecords();
  all.erase(std::find(all.begin(), all.end(), this));
  // Live instances keep references to this record; a record with live
  // instances is therefore never freed (the error is reported, the record leaks).
  for (TScriptObject* o : pool)
    if (o->refCount > 0) {
      ErrorReport(HandleText() + Msg(": Object still remaining"), {}, true);
      return;
    }
  Uncompile();
  if (aliased) RemoveAlias(this);
  // Without these resets the core pointers would dangle once the record is gone.
  if (gRuntime.core.object == this) gRuntime.core.object = nullptr;
  if (gRuntime.core.string == this) gRuntime.core.string = nullptr;
  if (gRuntime.core.array == this) gRuntime.core.array = nullptr;
}

std::string TClassRecord::HandleText() const { return name + "@" + std::to_string(Handle()); }

// The caller's cache is only a hint: it may come from another class or a longer table, so its
// range and the name at that slot are checked before use. On a miss the search runs from the end
// and the last method of that name wins, whereas FindMethod takes the first. With one name at
// slots 2 and 7, a fresh cache yields 7.
TFunction* TClassRecord::LookupMethod(int32_t nameId, int32_t* cache) const {
  int32_t n = static_cast<int32_t>(methods.size());
  int32_t c = *cache;
  if (c >= 0 && c < n && methods[c]->nameId == nameId) return methods[c];
  for (int32_t i = n - 1; i >= 0; --i)
    if (methods[i]->nameId == nameId) {
      *cache = i;
      return methods[i];
    }
  *cache = -1;
  return nullptr;
}

TFunction* TClassRecord::FindMethod(std::string_view name) const { return FindMethod(Intern(name)); }

TFunction* TClassRecord::FindMethod(int32_t nameId) const {
  int slot = NamedSlot(nameId);
  return slot >= 0 ? methods[slot] : nullptr;
}

int TClassRecord::NamedSlot(std::string_view name) const { return NamedSlot(Intern(name)); }

// Names that differ only in letter case share one id, so comparing ids is the
// case-insensitive comparison of the names.
int TClassRecord::NamedSlot(int32_t nameId) const {
  for (std::size_t i = 0; i < methods.size(); ++i)
    if (methods[i]->nameId == nameId) return static_cast<int>(i);
  return -1;
}

// Compares identity, not names. Inherited methods are shared pointers, so a superclass's function
// is also found in a subclass that inherited it.
int TClassRecord::MethodSlot(const TFunction* f) const {
  for (std::size_t i = 0; i < methods.size(); ++i)
    if (methods[i] == f) return static_cast<int>(i);
  return -1;
}

// The last method of that kind, remembered (also when there is none: most
// classes have neither, and every new instance and reused block asks).
TFunction* TClassRecord::LastOfKind(TFunctionKind kind, TFunction*& cache, bool& known) {
  if (known) return cache;
  cache = nullptr;
  // Going backward lets a constructor or destructor appended after the inherited ones win over
  // them.
  for (auto it = methods.rbegin(); it != methods.rend() && !cache; ++it)
    if ((*it)->kind == kind) cache = *it;
  known = true;
  return cache;
}

TFunction* TClassRecord::ConstructorOf() { return LastOfKind(TFunctionKind::Constructor, ctorCache_, ctorKnown_); }

TFunction* TClassRecord::DestructorOf() { return LastOfKind(TFunctionKind::Destructor, dtorCache_, dtorKnown_); }

void TClassRecord::ForgetConstructors() {
  ctorKnown_ = dtorKnown_ = false;
  // The shape points into a function's code, which may be deleted with the old table.
  destructorShape = {};
  ++gRuntime.interpreter.dropEpoch;  // the drop passes' tests may be other methods now
}

// Finds or appends the field. Blocks hold just the fields counted by FixInstanceSize, so a field
// must be added before the first instance for its index to lie inside them.
int TClassRecord::FieldIndex(std::string_view name) {
  int32_t id = Intern(name);
  int i = fieldNames.Find(id);
  if (i >= 0) return i;
  fieldNames.AppendId(id);
  return fieldNames.Count() - 1;
}

// Appends without looking for the same name, so duplicates are possible. The table holds one use
// of the function.
void TClassRecord::AddMethod(TFunction* f) {
  methods.push_back(f);
  ++f->useCount;
  ForgetConstructors();
}

static void DropFunction(TFunction* f) {
  if (--f->useCount <= 0) delete f;
}

void TClassRecord::PutMethod(TFunction* f) {
  for (auto& slot : methods)
    if (slot->nameId == f->nameId) {
      // The new use is counted before the old one is dropped. If f already sits in this slot with
      // one use, the count goes 1, 2, 1; the other order would delete it.
      ++f->useCount;
      TFunction* old = slot;
      slot = f;
      DropFunction(old);
      ForgetConstructors();
      return;
    }
  AddMethod(f);
}

// Shares the superclass's functions instead of copying them. Run on an empty table, it gives each
// inherited method the same slot as in the superclass.
void TClassRecord::InheritMethods() {
  if (!superclass) return;
  for (TFunction* f : superclass->methods) AddMethod(f);
}

void TClassRecord::InheritFields() {
  if (!superclass) return;
  for (int i = 0; i < superclass->fieldNames.Count(); ++i) fieldNames.AppendId(superclass->fieldNames.IdAt(i));
}

// A class counts as a subclass of itself. The guard ends the walk if the superclass chain loops.
bool TClassRecord::IsSubclassOf(const TClassRecord* d) const {
  int guard = 0;
  for (const TClassRecord* c = this; c && guard < 10000; c = c->superclass, ++guard)
    if (c == d) return true;
  return false;
}

void TClassRecord::FixInstanceSize() {
  instanceFields_ = fieldNames.Count();
  // Three fields give 36. This figure does not size the block: TakeBlock and Uncompile use sizeof
  // for that.
  instanceSize = 12 + 8 * instanceFields_;
  watchedFieldBits_ = 0;
  for (int i = 0; i < instanceFields_; ++i)
    if (fieldNames.IdAt(i) == kNameDeadFlag || fieldNames.IdAt(i) == kNameProcessHandle)
      watchedFieldBits_ |= uint64_t{1} << (i & 63);
}

void TClassRecord::GrowReusable(uint32_t word) {
  reusable_.resize(word + 1);
  reusableWords_.resize(word / 64 + 1);
}

// Position 130 is bit 2 of word 2, and word 2 is bit 2 of the first summary word. The summary bit
// may go only when its word is empty, or the search would miss the other blocks noted there.
void TClassRecord::ClearNoted(uint32_t poolIndex) {
  uint32_t w = poolIndex / 64;
  uint64_t bit = uint64_t{1} << (poolIndex % 64);
  if (!(reusable_[w] & bit)) return;
  --notedCount_;
  reusable_[w] &= ~bit;
  if (!reusable_[w]) reusableWords_[w / 64] &= ~(uint64_t{1} << (w % 64));
}

uint32_t TClassRecord::NextNotedReusable(uint32_t from) const {
  auto end = static_cast<uint32_t>(pool.size());
  std::size_t w = from / 64;
  if (notedCount_ == 0 || w >= reusable_.size()) return end;
  // Bits below the start position are masked off, so earlier blocks are not returned.
  if (uint64_t bits = reusable_[w] & (~uint64_t{0} << (from % 64)))
    return std::min(end, static_cast<uint32_t>(w * 64 + std::countr_zero(bits)));
  // The next word with a bit set, through the words' bits.
  ++w;
  std::size_t s = w / 64;
  if (s >= reusableWords_.size()) return end;
  // Example: from 70, with only 4225 noted. Word 1 is empty, and so is the first summary word from
  // bit 2 on; the second has bit 2 set, naming word 66, whose bit 1 gives 66 * 64 + 1 = 4225.
  uint64_t words = reusableWords_[s] & (~uint64_t{0} << (w % 64));
  while (!words) {
    if (++s >= reusableWords_.size()) return end;
    words = reusableWords_[s];
  }
  std::size_t found = s * 64 + std::countr_zero(words);
  return std::min(end, static_cast<uint32_t>(found * 64 + std::countr_zero(reusable_[found])));
}

// The lowest pool position whose block is free (count 0 or below) is reused.
TScriptObject* TClassRecord::TakeBlock() {
  for (;;) {
    uint32_t i = NextNotedReusable(poolLowWater);
    if (i >= pool.size()) break;
    ClearNoted(i);
    // Moved before any destructor runs, so that a lower block freed by the destructor can pull the
    // mark back down.
    poolLowWater = i + 1;
    TScriptObject* o = pool[i];
    if (o->refCount > 0) continue;  // counted again since it was noted
    // A count of 0 means the object still has to be destroyed; a negative count means that has
    // been done.
    if (o->refCount == 0) {
      DestroyObjectForReuse(o);
      // A destructor that stored its object somewhere has brought it back.
      if (o->refCount > 0) continue;
      // A destructor run as a process dropped the count it held, which noted
      // the block again.
      ClearNoted(i);
      // A mark equal to i comes from that repeated note and steps past the block again. A lower
      // one belongs to another freed block and must stay.
      if (poolLowWater == i) poolLowWater = i + 1;
    }
    return o;
  }
  std::size_t bytes = sizeof(TScriptObject) + sizeof(TValue) * instanceFields_;
  auto* o = static_cast<TScriptObject*>(LowAlloc(bytes));
  ++gRuntime.stats.blocks;
  // Negative until NewInstance takes over, so the mark and sweep loops skip the block.
  o->refCount = -1;
  o->poolIndex = static_cast<uint32_t>(pool.size());
  pool.push_back(o);
  poolLowWater = static_cast<uint32_t>(pool.size());
  return o;
}

TScriptObject* TClassRecord::NewInstance() {
  if (!compiled)
    throw ERuntimeError(Msg("Class") + HandleText() +
                        Msg(Sjis("はコンパイルが完了していないため、インスタンスを生成できません")));
  if (instanceSize < 0) FixInstanceSize();
  TScriptObject* o = TakeBlock();
  // The count is 0, yet no other creation can take the block, because it is not noted as reusable.
  o->refCount = 0;
  o->markCount = 0;
  o->cls = ToRef(this);
  // Each unset field carries its own name id, from which TextOf names the variable.
  for (int i = 0; i < instanceFields_; ++i) o->Field(i) = TValue::Unset(fieldNames.IdAt(i));
  ++gRuntime.stats.liveObjects;
  ++instancesMade;
  return o;
}

std::vector<TScriptObject*> TClassRecord::LiveInstances() const {
  std::vector<TScriptObject*> live;
  if (!compiled) return live;
  for (TScriptObject* o : pool)
    if (o->refCount > 0) live.push_back(o);
  return live;
}

void TClassRecord::DropMethods() {
  std::vector<TFunction*> old;
  // The table is emptied first, so it never holds a function already deleted.
  old.swap(methods);
  for (TFunction* f : old) DropFunction(f);
  ForgetConstructors();
}

// Frees every block whatever its count and without running destructors, so callers must make sure
// no reference to an instance is still used.
void TClassRecord::Uncompile() {
  compiled = false;
  fieldNames.Clear();
  DropMethods();
  // Has to be computed before instanceFields_ is reset below, as LowFree needs the size the blocks
  // were allocated with.
  std::size_t bytes = sizeof(TScriptObject) + sizeof(TValue) * instanceFields_;
  for (TScriptObject* o : pool) {
    if (o->refCount >= 0) --gRuntime.stats.liveObjects;
    LowFree(o, bytes);
    --gRuntime.stats.blocks;
  }
  pool.clear();
  reusable_.clear();
  reusableWords_.clear();
  notedCount_ = 0;
  poolLowWater = 0;
  instanceSize = -1;
  instanceFields_ = 0;
  bodyCode.reset();
}

void TClassRecord::InitStep(TInitContext& context) {
  // An uncompiled class is tried again at each step. With no compile hook and no earlier failure
  // it counts as pending.
  if (!compiled) {
    Uncompile();
    if (gRuntime.host.compileFromSource) gRuntime.host.compileFromSource(this);
  }
  if (compileFailed)
    ++context.failed;
  else if (compiled)
    ++context.done;
  else
    ++context.pending;
}

void TClassRecord::WriteTo(std::vector<std::string>& lines, const std::string& indent, int) {
  std::string src = gRuntime.host.relativeSource ? gRuntime.host.relativeSource(this->src) : this->src;
  lines.push_back(indent + "<class name=\"" + EscapeAttr(name) + "\" src=\"" + EscapeAttr(src) + "\" category=\"" + EscapeAttr(category) + "\"/>");
}

void TClassRecord::MarkValues() {
  TResource::MarkValues();
  // In a checking pass the pool itself marks every object once, which is why SweepObject subtracts
  // 1: two references give a markCount of 3 and call for a refCount of at least 2. A collecting
  // pass must not do this, or nothing would look unreachable.
  if (gRuntime.collector.checking)
    for (std::size_t i = 0; i < pool.size(); ++i)
      if (pool[i]->refCount >= 0) MarkObject(pool[i]);
}

void TClassRecord::SweepValues() {
  ConsolePrint("sweeping " + name);
  // Indexed because destroying an object can run script that creates instances and reallocates the
  // pool vector.
  for (std::size_t i = 0; i < pool.size(); ++i)
    if (pool[i]->refCount >= 0) SweepObject(pool[i]);
}

TClassRecord* ClassNamed(std::string_view dottedName) {
  return gRuntime.tree.root ? dynamic_cast<TClassRecord*>(gRuntime.tree.root->Resolve(dottedName)) : nullptr;
}

void RegisterNative(TClassRecord* cls, std::string_view nativeName, TNativeEntry entry, TNativeUse use) {
  // A class the kernel does not have at all has nothing to bind.
  if (!cls) return;
  TFunction* f = cls->FindMethod(nativeName);
  if (!f || f->kind != TFunctionKind::Native) {
    // Binding a script function would replace script code by a host entry; it is
    // reported like a missing declaration.
    ErrorReport(Msg("Class") + cls->name + Msg(": native function") + std::string(nativeName) +
                    Msg(" is undefined."),
                {}, true);
    return;
  }
  // The kind check above makes these casts valid. Classes that inherited the function share this
  // object, so they are bound as well.
  static_cast<TNativeFunction*>(f)->entry = entry;
  static_cast<TNativeFunction*>(f)->leaf = use == TNativeUse::Leaf;
  static_cast<TNativeFunction*>(f)->access = use == TNativeUse::Leaf ? StorageAccessOf(entry) : TStorageAccess::None;
}

bool BindNativeTable(const TNativeTable& table) {
  TClassRecord* cls = ClassNamed(table.className);
  BindNativeTable(table, cls);
  return cls != nullptr;
}

// A null class is passed through, since RegisterNative ignores it.
void BindNativeTable(const TNativeTable& table, TClassRecord* cls) {
  for (const TNativeBinding& native : table.natives) RegisterNative(cls, native.name, native.function, native.use);
}

}  // namespace mevok
