// The natives of the script objects that stand for resources: BuiltInResource
// (a resource of the tree), CustomResource (a custom tag's own object) and
// CMML (an element of a markup document).
#include "builtin_resource.h"
#include "cmml.h"
#include "compiler/snippet.h"
#include "custom_resource.h"
#include "markup/markup_reader.h"
#include "resource_natives.h"
#include "runtime/convert.h"
#include "runtime/elementlist.h"
#include "runtime/natives.h"
#include "runtime/class_record.h"
#include "runtime/string_body.h"

namespace mevok {

namespace {

// --- BuiltInResource -------------------------------------------------------------

// A new Array holding a handle of each child, in order; null for a resource
// that is not a folder.
void NativeGetSubRes(TValue* result, int32_t argc, int32_t) {
  // Result and arguments share one slot array, the handle being argument 1. With no argument the
  // result slot stays as it was, unlike the null given below for a resource without children to
  // list.
  if (argc < 1) return;
  TResource* r = HostArg<TResource>(result, 1);
  TResourceList* folder = r ? r->AsList() : nullptr;
  if (!folder) {
    MoveInto(*result, TValue::Null());
    return;
  }
  auto* list = new TElementList();
  // The elements are bare handles: the tree goes on owning the children, and the Array only points
  // at them.
  for (TResource* child : folder->Children()) list->Add(TValue::Native(child));
  // Cleared first, so that a snippet that fails before its assignment leaves null here and not the
  // Array of an earlier call.
  SetGlobal("$_2", TValue::Null());
  SetGlobal("$_1", TValue::Native(list));
  EvalReport("$_2=new Array();$_2._setBody($_1);");
  // The list now belongs to the Array or is deleted below; a handle left in this global would
  // outlast it.
  SetGlobal("$_1", TValue::Null());
  TValue* made = GlobalCell("$_2");
  // The order matters: the field is read only once the value is known to be an object whose class
  // has that many fields. Matching bits prove that the Array holds this very list, which decides
  // who deletes it.
  bool taken = made && made->tag == vtObject && gRuntime.core.arrayListField >= 0 &&
               made->obj()->Class()->InstanceFieldCount() > gRuntime.core.arrayListField &&
               made->obj()->Field(gRuntime.core.arrayListField).SameBits(TValue::Native(list));
  if (!taken) {
    // The snippet failed before the Array took the list over.
    delete list;
    MoveInto(*result, TValue::Null());
    return;
  }
  // The result gets a reference of its own, since $_2 keeps the Array only until the next call
  // replaces it.
  Assign(*result, *made);
}

void NativeGetCustomRes(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  // A null handle and a resource of another kind both come out of the cast as nullptr, so both
  // answer null.
  auto* custom = dynamic_cast<TCustomResource*>(HostArg<TResource>(result, 1));
  TScriptObject* o = custom ? custom->CustomObject() : nullptr;
  if (o)
    Assign(*result, TValue::Object(o));
  else
    MoveInto(*result, TValue::Null());
}

// Leaves the tree and the result slot untouched; the table below binds four script names to it.
void NativeNothing(TValue*, int32_t, int32_t) {}

// --- CustomResource --------------------------------------------------------------

TResource* ResourceArg(TValue* result, int32_t argc) { return argc >= 1 ? HostArg<TResource>(result, 1) : nullptr; }

// Name, Src or FullName of the resource in argument 1; 0 when it is no resource.
template <std::string (*Text)(const TResource&)>
void ResourceText(TValue* result, int32_t argc, int32_t) {
  if (TResource* r = ResourceArg(result, argc))
    SetString(result, Text(*r));
  else
    MoveInto(*result, TValue::Int(0));
}

// These three return by value to fit the function pointer type that ResourceText takes as its
// template argument.
std::string NameText(const TResource& r) { return r.name; }
std::string SrcText(const TResource& r) { return r.src; }
std::string FullNameText(const TResource& r) { return r.FullName(); }

// Differs from the bare template only without arguments: the result slot is left alone, where
// ResourceText would write 0.
void NativeGetFullPath(TValue* result, int32_t argc, int32_t reserved) {
  if (argc < 1) return;
  ResourceText<FullNameText>(result, argc, reserved);
}

// --- CMML --------------------------------------------------------------------------

void NativeGetTagName(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  if (TCMMLHandle* h = HostArg<TCMMLHandle>(result, 1))
    SetString(result, h->element->tagName);
  else
    MoveInto(*result, TValue::Null());
}

void NativeGetAttr(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  if (TCMMLHandle* h = HostArg<TCMMLHandle>(result, 1))
    SetString(result, h->element->GetAttr(TextArg(result, 2)));
  else
    MoveInto(*result, TValue::Null());
}

void NativeSetAttr(TValue* result, int32_t argc, int32_t) {
  if (argc < 3) return;
  // A null handle makes the call do nothing, and no result is written in either case.
  if (TCMMLHandle* h = HostArg<TCMMLHandle>(result, 1)) h->element->SetAttr(TextArg(result, 2), TextArg(result, 3));
}

void NativeSetTagName(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  if (TCMMLHandle* h = HostArg<TCMMLHandle>(result, 1)) h->element->SetTagName(TextArg(result, 2));
}

void NativeAddSubItem(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  TCMMLHandle* h = HostArg<TCMMLHandle>(result, 1);
  if (!h) {
    MoveInto(*result, TValue::Null());
    return;
  }
  // A text the tag reader cannot use raises its error, which ends the process.
  std::unique_ptr<TMarkupElement> item = ParseTag("<" + TextArg(result, 2) + "/>");
  // The element takes the child over and item is empty afterwards, so the returned pointer is the
  // one to wrap.
  TMarkupElement* child = h->element->AddChild(std::move(item));
  Assign(*result, MakeCMMLObject(*h->document, child));
}

void NativeGetSubItems(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  TCMMLHandle* h = HostArg<TCMMLHandle>(result, 1);
  if (!h) {
    MoveInto(*result, TValue::Null());
    return;
  }
  SetGlobal("$_tmp_cmml_list", TValue::Null());
  EvalReport("$_tmp_cmml_list=new Array();");
  // By index: the snippets run script code while we walk.
  for (size_t i = 0; i < h->element->children.size(); ++i) {
    // The returned object is not used here: the snippet on the next line picks it up from
    // $_tmp_cmml, so the two lines must stay together.
    MakeCMMLObject(*h->document, h->element->children[i].get());
    EvalReport("$_tmp_cmml_list.add($_tmp_cmml);");
  }
  TValue* list = GlobalCell("$_tmp_cmml_list");
  // Each call starts a new Array, so one handed out earlier is not added to by a later call.
  Assign(*result, list ? *list : TValue::Null());
}

}  // namespace

constexpr TNativeBinding kBuiltInResourceBindings[] = {
    {"_n_getSubRes", NativeGetSubRes}, {"_n_getCustomRes", NativeGetCustomRes},
    {"_n_addSubRes", NativeNothing}, {"_n_delSubRes", NativeNothing}, {"_n_onInit", NativeNothing},
    {"_n_save", NativeNothing}};

constexpr TNativeBinding kCustomResourceBindings[] = {
    {"_n_getName", ResourceText<NameText>}, {"_n_getURL", ResourceText<SrcText>},
    {"_n_getFullPath", NativeGetFullPath}};

constexpr TNativeBinding kCMMLBindings[] = {
    {"_n_getTagName", NativeGetTagName}, {"_n_getAttr", NativeGetAttr}, {"_n_setAttr", NativeSetAttr},
    {"_n_setTagName", NativeSetTagName}, {"_n_addSubItem", NativeAddSubItem},
    {"_n_getSubItems", NativeGetSubItems}};

// These constants have external linkage only because resource_natives.h, included above, declares
// them extern; a const at namespace scope is otherwise local to its file.
const TNativeTable kBuiltInResourceNatives = {"classes.lang.BuiltInResource", kBuiltInResourceBindings};
const TNativeTable kCustomResourceNatives = {"classes.customres.CustomResource", kCustomResourceBindings};
const TNativeTable kCMMLNatives = {"classes.lang.CMML", kCMMLBindings};

}  // namespace mevok
