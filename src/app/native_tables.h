// The one list of binding tables that start-up walks.
#pragma once
#include <span>

#include "runtime/native_table.h"

namespace mevok {

// Every table of every subsystem, in the kernel's order (a later binding of
// the same declaration wins).
std::span<const TNativeTable* const> KernelNativeTables();

// Binds every table of the list, then sets up what the runtime needs to know
// of the bound classes (the field of an Array's element list).
void BindKernelNatives();

}  // namespace mevok
