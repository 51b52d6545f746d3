// Modules: extensions of the kernel, each a folder X under kernel/modules in
// the program folder holding X/X.mevokres (its classes) and optionally native
// libraries named by `module` elements. LoadModules reads every module into
// the tree as modules.X, compiles it and starts its libraries, which bind
// their natives through the module interface (module_interface.h).
#pragma once
#include <string>

#include "module_interface.h"
#include "runtime/resource.h"

namespace mevok {

// A `module` element: a native library, opened when the element is read.
// Libraries are never closed.
class TModuleResource : public TResource {
 public:
  // src is the library's file, already resolved against the folder of the
  // resource file holding the element.
  TModuleResource(std::string name, std::string src);
  const char* TypeName() const override { return "TModuleRes"; }

  void* library = nullptr;  // dlopen handle; nullptr when loading failed
  bool started = false;     // initModule has been called
};

// Starts every module library it visits (once each).
class TModuleInitializer : public TResourceIterator {
 public:
  void Visit(TResource* resource) override;
};

// kernel/modules in HomeDir, as it is spelled on disk.
std::string ModulesFolder();

// The eight entry points handed to every module.
const TModuleInterface& ModuleInterface();

// Registers the `module` tag. Call after RegisterResourceKinds.
void RegisterModuleKind();

// Reads, compiles and starts every module; call once after the kernel's
// natives are bound. A folder without its resource file is skipped; a file or
// library that cannot be read gets a message and the others go on. A module
// class that fails to compile raises "Initialization Failed" or "Recursive
// Inheritance" like the kernel's own; the libraries are then not started.
void LoadModules();

}  // namespace mevok
