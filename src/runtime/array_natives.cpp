// The natives of classes.lang.Array. The Array's methods pass its element list
// (the vtNative in field _x) as arg1; an index outside the list is a runtime
// error of the calling process.
#include <string>

#include "convert.h"
#include "elementlist.h"
#include "errors.h"
#include "msg.h"
#include "natives.h"
#include "class_record.h"

namespace mevok {

namespace {

TElementList* ListArg(TValue* result, int32_t argc) {
  return argc >= 1 ? HostArg<TElementList>(result, 1) : nullptr;
}

[[noreturn]] void OutOfBounds(int32_t i) {
  throw ERuntimeError(Msg("List index out of bounds (") + std::to_string(i) + ")");
}

// The index in arg2, checked against the list (insertions may also name the end).
int32_t IndexArg(TValue* result, const TElementList* list, bool endAllowed = false) {
  const TValue& index = *NativeArg(result, 2);
  int32_t i = index.tag == vtInt ? index.i : ToInt(index);
  if (!list->InRange(i) && !(endAllowed && i == list->Size())) OutOfBounds(i);
  return i;
}

void NativeInit(TValue* result, int32_t, int32_t) { MoveInto(*result, TValue::Native(new TElementList())); }

void NativeAdd(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  if (TElementList* list = ListArg(result, argc)) list->Add(*NativeArg(result, 2));
}

void NativeInsert(TValue* result, int32_t argc, int32_t) {
  if (argc < 3) return;
  if (TElementList* list = ListArg(result, argc)) list->Insert(IndexArg(result, list, true), *NativeArg(result, 3));
}

void NativeGet(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  if (TElementList* list = ListArg(result, argc)) Assign(*result, list->At(IndexArg(result, list)));
}

void NativeSet(TValue* result, int32_t argc, int32_t) {
  if (argc < 3) return;
  if (TElementList* list = ListArg(result, argc)) Assign(list->Cell(IndexArg(result, list)), *NativeArg(result, 3));
}

// The element's reference moves to the result slot.
void NativeDelete(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  if (TElementList* list = ListArg(result, argc)) MoveInto(*result, list->Take(IndexArg(result, list)));
}

void NativeSize(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  if (TElementList* list = ListArg(result, argc)) MoveInto(*result, TValue::Float(static_cast<float>(list->Size())));
}

// The first index whose element matches arg2, -1 when none.
template <class Match>
void FirstIndex(TValue* result, int32_t argc, Match match) {
  if (argc < 2) return;
  TElementList* list = ListArg(result, argc);
  if (!list) return;
  const TValue& wanted = *NativeArg(result, 2);
  int32_t found = -1;
  for (int i = 0; i < list->Size() && found < 0; ++i)
    if (match(list->At(i), wanted)) found = i;
  MoveInto(*result, TValue::Int(found));
}

// Equal by the comparison rules, the element on the left.
void NativeIndexOf(TValue* result, int32_t argc, int32_t) {
  FirstIndex(result, argc, [](const TValue& e, const TValue& w) { return Compare(e, w) == 0; });
}

// The same tag and payload bits.
void NativeLightIndexOf(TValue* result, int32_t argc, int32_t) {
  FirstIndex(result, argc, [](const TValue& e, const TValue& w) { return e.SameBits(w); });
}

// Drops every element whose integer conversion is 0, last to first.
void NativePack(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  TElementList* list = ListArg(result, argc);
  if (!list) return;
  for (int i = list->Size() - 1; i >= 0; --i)
    if (ToInt(list->At(i)) == 0) Release(list->Take(i));
}

void NativeFree(TValue* result, int32_t argc, int32_t) { delete ListArg(result, argc); }

}  // namespace

// Reading, adding, replacing and deleting elements are leaves: an index
// error is thrown before anything changes, and a replaced element that is
// no longer referenced only waits for reuse.
constexpr TNativeBinding kArrayBindings[] = {
    {"native_init", NativeInit}, {"native_add", NativeAdd, TNativeUse::Leaf}, {"_n_insert", NativeInsert},
    {"native_get", NativeGet, TNativeUse::Leaf}, {"native_set", NativeSet, TNativeUse::Leaf},
    {"native_delete", NativeDelete, TNativeUse::Leaf}, {"native_size", NativeSize, TNativeUse::Leaf},
    {"native_indexof", NativeIndexOf}, {"native_lightindexof", NativeLightIndexOf}, {"_n_pack", NativePack},
    {"native_free", NativeFree}};

const TNativeTable kArrayNatives = {"classes.lang.Array", kArrayBindings};

TStorageAccess ListAccessOf(TNativeEntry entry) {
  if (entry == NativeGet) return TStorageAccess::ListGet;
  if (entry == NativeSet) return TStorageAccess::ListSet;
  if (entry == NativeAdd) return TStorageAccess::ListAdd;
  if (entry == NativeSize) return TStorageAccess::ListSize;
  return TStorageAccess::None;
}

}  // namespace mevok
