// Operations on the resource tree that go through markup: cloning a resource,
// merging a folder's missing children into another, unique child names.
#pragma once
#include <string>

namespace mevok {

class TResource;
class TResourceList;

// A copy made by writing the resource out and reading the text back.
TResource* Clone(TResource* resource);
// Adds a clone of every child of source that target lacks (by name); true when any was added.
bool MergeMissing(TResourceList* target, TResourceList* source);
// name, or its stem + "_" + (largest numbered suffix among similar names + 1).
std::string UniqueChildName(TResourceList* folder, const std::string& name);

}  // namespace mevok
