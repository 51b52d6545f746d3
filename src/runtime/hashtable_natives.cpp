// The natives of AbstractHashTable, HashTable and LightHashTable: the script
// classes' handle on a THashtable or TLightHashtable.
#include "convert.h"
#include "hashtable.h"
#include "natives.h"

namespace mevok {

// Natives. arg1 of the AbstractHashTable natives is the table (vtNative).
namespace {

TAbstractHashtable* TableArg(TValue* result, int32_t argc) {
  return argc >= 1 ? HostArg<TAbstractHashtable>(result, 1) : nullptr;
}

// A key can arrive as a reference (h.put(x++, v)); it is stored dereferenced,
// so it must be hashed and compared dereferenced too.
const TValue& KeyArg(TValue* result) { return Stored(*NativeArg(result, 2)); }

void NativePut(TValue* result, int32_t argc, int32_t) {
  if (argc < 3) return;
  if (auto* t = TableArg(result, argc)) t->Put(KeyArg(result), *NativeArg(result, 3));
}

void NativeGet(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  auto* t = TableArg(result, argc);
  TValue* v = t ? t->Get(KeyArg(result)) : nullptr;
  Assign(*result, v ? *v : TValue::Null());
}

void NativeRemove(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  auto* t = TableArg(result, argc);
  MoveInto(*result, t ? t->Remove(KeyArg(result)) : TValue::Null());
}

void NativeSize(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  auto* t = TableArg(result, argc);
  MoveInto(*result, TValue::Int(t ? t->Size() : 0));
}

void NativeStartFind(TValue* result, int32_t argc, int32_t) {
  if (auto* t = TableArg(result, argc)) t->StartFind();
}

void NativeHasNext(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  auto* t = TableArg(result, argc);
  MoveInto(*result, TValue::Int(t && t->HasNext() ? 1 : 0));
}

void NativeNextKey(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  auto* t = TableArg(result, argc);
  const TValue* key = t ? t->NextKey() : nullptr;
  Assign(*result, key ? *key : TValue::Null());
}

void NativeDestroy(TValue* result, int32_t argc, int32_t) {
  if (auto* t = TableArg(result, argc)) delete t;
}

void NativeInitHash(TValue* result, int32_t, int32_t) { MoveInto(*result, TValue::Native(new THashtable())); }
void NativeInitLight(TValue* result, int32_t, int32_t) { MoveInto(*result, TValue::Native(new TLightHashtable())); }

}  // namespace

constexpr TNativeBinding kHashTableBindings[] = {{"_n_init", NativeInitHash}};

constexpr TNativeBinding kLightHashTableBindings[] = {{"_n_init", NativeInitLight}};

// Looking up, storing, removing and walking entries are leaves: they compare
// keys by value without script code, and a replaced value only waits for reuse.
constexpr TNativeBinding kAbstractHashTableBindings[] = {
    {"_n_put", NativePut, TNativeUse::Leaf}, {"_n_get", NativeGet, TNativeUse::Leaf},
    {"_n_remove", NativeRemove, TNativeUse::Leaf}, {"_n_size", NativeSize, TNativeUse::Leaf},
    {"_n_startFind", NativeStartFind}, {"_n_hasNext", NativeHasNext, TNativeUse::Leaf},
    {"_n_nextKey", NativeNextKey, TNativeUse::Leaf}, {"_n_destroy", NativeDestroy}};

const TNativeTable kAbstractHashTableNatives = {"AbstractHashTable", kAbstractHashTableBindings};
const TNativeTable kHashTableNatives = {"HashTable", kHashTableBindings};
const TNativeTable kLightHashTableNatives = {"LightHashTable", kLightHashTableBindings};

TStorageAccess TableAccessOf(TNativeEntry entry) {
  if (entry == NativeGet) return TStorageAccess::TableGet;
  if (entry == NativePut) return TStorageAccess::TablePut;
  if (entry == NativeRemove) return TStorageAccess::TableRemove;
  return TStorageAccess::None;
}

}  // namespace mevok
