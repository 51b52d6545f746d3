// BuiltInResource: the script object that stands for a resource of the tree.
// GetScriptObject makes it on first use ("new BuiltInResource(handle)" in a
// snippet) and keeps it in the resource's ScriptObj; a custom resource's own
// object stands for it instead. Its natives list a folder's children and reach
// a custom resource's object.
#pragma once
#include "runtime/resource.h"

namespace mevok {

class TClassRecord;

// The cell holding the resource's script object, creating the BuiltInResource
// wrapper when it holds no object yet. The cell stays non-object when the
// wrapper cannot be made (no BuiltInResource class).
TValue* GetScriptObject(TResource* resource);

}  // namespace mevok
