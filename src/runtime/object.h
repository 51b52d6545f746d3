// Object destruction: run the destructor (if the class has one) in a process of
// its own, release the fields, free the block.
#pragma once
#include <vector>

#include "value.h"

namespace mevok {

void DestroyObject(TScriptObject* o);
// The same for a block its pool takes back at once (instance creation): the
// pool is not told the block is free.
void DestroyObjectForReuse(TScriptObject* o);
// Destroys objects that all die at once and may refer to each other (a page
// restart ends every object): each destructor still sees every other object
// whole, each reference between them is released once, and only then are the
// blocks freed. Destroying them one by one would release references into
// blocks already freed.
void DestroyTogether(const std::vector<TScriptObject*>& objects);

}  // namespace mevok
