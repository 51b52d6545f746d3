// Object destruction: run the destructor (if the class has one) in a process of
// its own, release the fields, free the block.
#pragma once
#include "value.h"

namespace mevok {

void DestroyObject(TScriptObject* o);

}  // namespace mevok
