// Object destruction: run the destructor (if the class has one) in a process of
// its own, release the fields, free the block.
#pragma once
#include "value.h"

namespace mevok {

void DestroyObject(TScriptObject* o);
// The same for a block its pool takes back at once (instance creation): the
// pool is not told the block is free.
void DestroyObjectForReuse(TScriptObject* o);

}  // namespace mevok
