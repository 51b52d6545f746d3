// TCustomResource: a resource kind defined in script. A tag T that the tag
// table does not know becomes a custom resource when classes.customres.T is a
// class record; its script object (the custom object) is an instance of that
// class, takes part in initialization through onInit and is written back with
// its string fields as resinst children. The project's page entries are such
// resources.
//
// Depends on the tag dispatch (resource_kinds.h) and snippets (compiler).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/resource.h"
#include "markup/markup_element.h"

namespace mevok {

class TClassRecord;

class TCustomResource : public TResource {
 public:
  // Builds the resource and its custom object from the element (tag T):
  // the class is T at the root (a top-level name or a short class name),
  // else classes.customres.T. Raises the runtime's error when that class is
  // not compiled.
  TCustomResource(const TMarkupElement& element, const std::string& baseDir);
  const char* TypeName() const override { return "TCustomResource"; }

  // Asks the custom object's onInit: 2 ready, 0 or 1 ask again, 3 failed.
  void InitStep(TInitContext& context) override;
  // The element with one resinst child per string field, as one entry.
  void WriteTo(std::vector<std::string>& lines, const std::string& indent, int flag) override;
  void ClearValues() override;

  // The custom object, or nullptr (an old Ranking element, or forgotten by
  // ClearValues). ScriptObj may hold something else only after that.
  TScriptObject* CustomObject() const;

 private:
  bool hasCustomObject_ = false;
};

// The fallback of the tag dispatch: a custom resource when
// classes.customres.T names a class record, else nullptr.
std::unique_ptr<TResource> CreateCustomResource(const TMarkupElement& element, const std::string& baseDir);

// Installs CreateCustomResource as the dispatch's fallback. Call after
// RegisterResourceKinds.
void RegisterCustomResourceKinds();

}  // namespace mevok
