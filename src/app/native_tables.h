// The one list of binding tables that start-up walks.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "runtime/native_table.h"

namespace mevok {

// Every table of every subsystem, in the kernel's order (a later binding of
// the same declaration wins).
std::span<const TNativeTable* const> KernelNativeTables();

// Binds every table of the list in order; returns the class names of the
// tables whose class the kernel does not have.
std::vector<std::string> BindNativeTables(std::span<const TNativeTable* const> tables);

// Binds the kernel's tables, then sets up what the runtime needs to know of
// the bound classes (the field of an Array's element list). Returns the
// classes the kernel lacks, as BindNativeTables does.
std::vector<std::string> BindKernelNatives();

}  // namespace mevok
