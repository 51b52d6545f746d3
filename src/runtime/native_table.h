// How a script class's natives are bound: each subsystem keeps, in its
// *_natives.cpp files, one table per script class naming the class and, for
// each `native` declaration, the host function behind it. Start-up binds the
// tables in the kernel's order (app/native_tables.cpp).
#pragma once
#include <span>
#include <string_view>

#include "class_record.h"

namespace mevok {

struct TNativeBinding {
  std::string_view name;  // the native declaration's name, e.g. "native_add"
  TNativeEntry function;
  // Leaf natives never run script code, never warn or suspend, and throw only
  // before they change anything; calls of forwarding methods may skip the frame.
  TNativeUse use = TNativeUse::General;
};

struct TNativeTable {
  std::string_view className;  // dotted or short name, as ClassNamed takes it
  std::span<const TNativeBinding> natives;
};

// Binds every native of the table on the class of that name; a declaration the
// class lacks is reported. False, binding nothing, when there is no such class.
bool BindNativeTable(const TNativeTable& table);
// The same on a class record given (a test's own classes); nullptr binds nothing.
void BindNativeTable(const TNativeTable& table, TClassRecord* cls);

}  // namespace mevok
