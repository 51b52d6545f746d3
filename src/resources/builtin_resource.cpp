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
  if (resource->scriptObj.tag != vtObject) {
    // $_2 is cleared first: a snippet that failed must not hand over the
    // wrapper of the resource asked for before.
    SetGlobal("$_2", TValue::Null());
    SetGlobal("$_1", TValue::Native(resource));
    EvalReport("$_2=new BuiltInResource($_1);");
    TValue* made = GlobalCell("$_2");
    if (made && made->tag == vtObject) Assign(resource->scriptObj, *made);
  }
  return &resource->scriptObj;
}

}  // namespace mevok
