#include "builtin_resource.h"

#include "cmml.h"
#include "compiler/snippet.h"
#include "custom_resource.h"
#include "runtime/elementlist.h"
#include "runtime/host_services.h"
#include "runtime/natives.h"
#include "runtime/class_record.h"

namespace mevok {

TValue* GetScriptObject(TResource* resource) {
  if (resource->ScriptObj.tag != vtObject) {
    // $_2 is cleared first: a snippet that failed must not hand over the
    // wrapper of the resource asked for before.
    SetGlobal("$_2", TValue::Null());
    SetGlobal("$_1", TValue::Native(resource));
    EvalReport("$_2=new BuiltInResource($_1);");
    TValue* made = GlobalCell("$_2");
    if (made && made->tag == vtObject) Assign(resource->ScriptObj, *made);
  }
  return &resource->ScriptObj;
}

namespace {


// A new Array holding a handle of each child, in order; null for a resource
// that is not a folder.
void NativeGetSubRes(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  TResource* r = HostAs<TResource>(*NativeArg(result, 1));
  TResourceList* folder = r ? r->AsList() : nullptr;
  if (!folder) {
    MoveInto(*result, TValue::Null());
    return;
  }
  auto* list = new TElementList();
  for (TResource* child : folder->Children()) list->Add(TValue::Native(child));
  SetGlobal("$_2", TValue::Null());
  SetGlobal("$_1", TValue::Native(list));
  EvalReport("$_2=new Array();$_2._setBody($_1);");
  SetGlobal("$_1", TValue::Null());
  TValue* made = GlobalCell("$_2");
  bool taken = made && made->tag == vtObject && gCore.arrayListField >= 0 &&
               made->obj()->Class()->InstanceFieldCount() > gCore.arrayListField &&
               made->obj()->Field(gCore.arrayListField).SameBits(TValue::Native(list));
  if (!taken) {
    // The snippet failed before the Array took the list over.
    delete list;
    MoveInto(*result, TValue::Null());
    return;
  }
  Assign(*result, *made);
}

void NativeGetCustomRes(TValue* result, int32_t argc, int32_t) {
  if (argc < 1) return;
  auto* custom = dynamic_cast<TCustomResource*>(HostAs<TResource>(*NativeArg(result, 1)));
  TScriptObject* o = custom ? custom->CustomObject() : nullptr;
  if (o)
    Assign(*result, TValue::Object(o));
  else
    MoveInto(*result, TValue::Null());
}

void NativeNothing(TValue*, int32_t, int32_t) {}

}  // namespace

void BindBuiltInResourceNatives(TClassRecord* cls) {
  if (!cls) return;
  RegisterNative(cls, "_n_getSubRes", NativeGetSubRes);
  RegisterNative(cls, "_n_getCustomRes", NativeGetCustomRes);
  for (const char* name : {"_n_addSubRes", "_n_delSubRes", "_n_onInit", "_n_save"})
    RegisterNative(cls, name, NativeNothing);
}

void BindResourceObjectNatives() {
  BindCustomResourceNatives(ClassNamed("classes.customres.CustomResource"));
  BindBuiltInResourceNatives(ClassNamed("classes.lang.BuiltInResource"));
  BindCMMLNatives(ClassNamed("classes.lang.CMML"));
}

}  // namespace mevok
