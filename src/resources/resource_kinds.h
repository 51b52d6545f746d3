// The resource kinds that markup creates: folders, class records, global
// values, parameters and links. RegisterResourceKinds enters them into the tag
// dispatch; call it once at start-up, before the first file is read.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "markup/markup_dispatch.h"
#include "runtime/resource.h"

namespace mevok {

// A project parameter: read and written as text by the project manager.
class TParamResource : public TResource {
 public:
  TParamResource(std::string name, std::string valueText)
      : TResource(std::move(name), ""), valueText(std::move(valueText)) {}
  const char* TypeName() const override { return "TfParam"; }
  void WriteTo(std::vector<std::string>& lines, const std::string& indent, int flag) override;

  std::string valueText;
};

using TResourceTags = TTagRegistry<TResource>;
TResourceTags& Tags();

void RegisterResourceKinds();

// A resource from markup text (relative paths against baseDir), or nullptr.
std::unique_ptr<TResource> ParseResourceText(std::string_view text, const std::string& baseDir);
// The resource in a file; its relative paths are relative to the file's folder.
std::unique_ptr<TResource> LoadResourceFile(const std::string& path, const std::string& baseDir);

}  // namespace mevok
